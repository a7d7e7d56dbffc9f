-- SAMPLE DATA, generated: the information-price database shipped for trying the
-- program out (built into ccdata/Infoprices.udb). Its prices are made up by the
-- deterministic formula below; they are not published prices.
--
-- Prices: one row per period, area and material code; an empty Area is a price
-- valid in every area. The price of a code is ROUND((MinPrice+MaxPrice)/2,3).
BEGIN;

CREATE TABLE Prices (
  Period text, Area text, DH integer, Title text, Unit text, Brand text,
  MinPrice real, MaxPrice real);

CREATE TEMP TABLE Materials (Id integer, Name text, Unit text, Base real, Brand text);
INSERT INTO Materials VALUES
  (1, '螺纹钢', 't', 3900, '首钢'), (2, '圆钢', 't', 4050, '鞍钢'), (3, '型钢', 't', 4200, '包钢'),
  (4, '钢板', 't', 4350, '宝钢'), (5, '钢绞线', 't', 5200, '新华'), (6, '普通硅酸盐水泥', 't', 420, '海螺'),
  (7, '中粗砂', 'm3', 115, ''), (8, '碎石', 'm3', 98, ''), (9, '片石', 'm3', 72, ''),
  (10, '商品混凝土', 'm3', 460, '中建西部'), (11, '道路石油沥青', 't', 4600, '中石化'), (12, '柴油', 'kg', 7.6, '中石油'),
  (13, '汽油', 'kg', 8.9, '中石油'), (14, '板方材', 'm3', 2100, ''), (15, '钢轨', 't', 5600, '攀钢'),
  (16, '混凝土轨枕', '根', 265, '中铁'), (17, '弹条扣件', '套', 38, '铁科'), (18, '单开道岔', '组', 268000, '中铁宝桥'),
  (19, '电力电缆', 'm', 86, '远东'), (20, '通信光缆', 'm', 12.5, '长飞'), (21, '无缝钢管', 't', 5300, '天钢'),
  (22, '球墨铸铁管', 'm', 310, '新兴'), (23, 'PVC排水管', 'm', 36, '联塑'), (24, 'SBS防水卷材', 'm2', 28, '东方雨虹'),
  (25, '土工布', 'm2', 6.8, ''), (26, '乳化炸药', 'kg', 13.2, ''), (27, '电雷管', '个', 4.6, ''),
  (28, '电焊条', 'kg', 7.9, '大西洋'), (29, '钢筋网片', 't', 4700, ''), (30, '中空注浆锚杆', 'm', 34, ''),
  (31, '生石灰', 't', 360, ''), (32, '粉煤灰', 't', 180, ''), (33, '聚羧酸减水剂', 'kg', 6.5, '苏博特'),
  (34, '板式橡胶支座', '个', 780, ''), (35, '预应力锚具', '套', 125, '柳州欧维姆'), (36, '接触线', 'm', 96, ''),
  (37, '棒式绝缘子', '个', 420, ''), (38, '钢管杆', '根', 5200, ''), (39, '一级道砟', 'm3', 135, ''),
  (40, '混凝土砌块', 'm3', 310, '');

CREATE TEMP TABLE Grades (Id integer, Grade text, Factor real);
INSERT INTO Grades VALUES
  (1, 'Ⅰ型', 0.92), (2, 'Ⅱ型', 0.97), (3, 'Ⅲ型', 1.00), (4, 'Ⅳ型', 1.04),
  (5, 'Ⅴ型', 1.08), (6, 'Ⅵ型', 1.13), (7, 'Ⅶ型', 1.19), (8, 'Ⅷ型', 1.26);

CREATE TEMP TABLE Periods (Id integer, Period text, Factor real);
INSERT INTO Periods VALUES
  (1, '2025年10月', 1.000), (2, '2025年11月', 1.012), (3, '2025年12月', 1.027), (4, '2026年01月', 1.019);

CREATE TEMP TABLE Areas (Id integer, Area text, Factor real);
INSERT INTO Areas VALUES
  (1, '北京', 1.06), (2, '重庆', 0.98), (3, '安徽', 0.96), (4, '四川', 0.99), (5, '陕西', 0.97), (6, '新疆', 1.09);

-- Materials x grades give 320 codes. Each area prices about two thirds of them;
-- every fifth code also has a price without area.
CREATE TEMP VIEW Codes AS
  SELECT 1000000 + m.Id * 100 + s.Id AS DH, m.Name || ' ' || s.Grade AS Title, m.Unit AS Unit,
         m.Brand AS Brand, m.Base * s.Factor AS Price, m.Id AS MId, s.Id AS SId
  FROM Materials m, Grades s;

INSERT INTO Prices
  SELECT p.Period, a.Area, c.DH, c.Title, c.Unit, c.Brand,
         ROUND(c.Price * p.Factor * a.Factor * (0.97 + ((c.DH + a.Id * 7 + p.Id * 3) % 5) * 0.002), 2),
         ROUND(c.Price * p.Factor * a.Factor * (1.03 + ((c.DH + a.Id * 11 + p.Id) % 7) * 0.002), 2)
  FROM Codes c, Periods p, Areas a
  WHERE (c.MId + c.SId + a.Id) % 3 <> 0
  ORDER BY p.Id, a.Id, c.DH;

INSERT INTO Prices
  SELECT p.Period, '', c.DH, c.Title, c.Unit, c.Brand,
         ROUND(c.Price * p.Factor * 0.95, 2), ROUND(c.Price * p.Factor * 1.05, 2)
  FROM Codes c, Periods p
  WHERE c.DH % 5 = 0
  ORDER BY p.Id, c.DH;

CREATE INDEX Prices_idx_Lookup ON Prices (Period, Area, DH);
CREATE INDEX Prices_idx_DH ON Prices (DH);

COMMIT;
