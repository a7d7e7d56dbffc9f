-- Sample data: the project the build makes as bin/samples/sample.tc for trying
-- the program out (./run.sh opens it). Its quantities and budget prices are
-- made up, not real figures. Its rows take their codes, names and units from
-- the shipped sample information prices (data/ccdata/infoprices.sql), and
-- their information and current prices are that database's prices of the
-- units' period and area ("2025年12月", "北京"): choosing another period or
-- area changes them, choosing these again brings them back.
--
-- Run on a new project, whose one unit is the first; the build then
-- recomputes every row and the unit totals and saves it with the program's key.
UPDATE CCInfos SET ProjectName = '示例铁路工程', SegmentName = '示例标段', BZDW = '示例编制单位', BZDate = '2026-01-15';

UPDATE CCMain SET CCName = '路基工程', SortedNo = 1, CCPercent = 5, CCTaxRate = 9,
  CCInfoPricePeriod = '2025年12月', CCInfoPriceArea = '北京';
INSERT INTO CCMain (CCKey, CCName, SortedNo, CCPercent, CCTaxRate, CCInfoPricePeriod, CCInfoPriceArea)
  VALUES ('SAMPLEUNIT0002', '桥梁工程', 2, 5, 9, '2025年12月', '北京');
UPDATE CCInfos SET CurrentCCKey = (SELECT CCKey FROM CCMain WHERE SortedNo = 1);

-- Rows: unit, key, order, code, class, name, unit of measure, supply,
-- total and accounted quantities, budget price, and the information price
-- of the code ("2025年12月", "北京"), which is also the current price.
INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, OrderNo, DH, DHClass, Title, Unit, ProvideMethod,
                      AllQuantities, Quantities, BudgetPrice, StdInfoPrice, CurrentInfoPrice, CurrentPrice,
                      CCInfoPricePeriod, CCInfoPriceArea)
SELECT u.CCKey, r.RecordKey, r.SortedNo, r.SortedNo, r.DH, '材料', r.Title, r.Unit, r.ProvideMethod,
       r.Quantities, r.Quantities, r.BudgetPrice, r.InfoPrice, r.InfoPrice, r.InfoPrice,
       '2025年12月', '北京'
FROM CCMain u JOIN (
  SELECT 1 AS UnitNo, 'S1-01' AS RecordKey, 1 AS SortedNo, 1000103 AS DH, '螺纹钢 Ⅲ型' AS Title, 't' AS Unit, '自购' AS ProvideMethod, 420.0 AS Quantities, 3900.0 AS BudgetPrice, 4288.07 AS InfoPrice
  UNION ALL SELECT 1, 'S1-02', 2, 1000603, '普通硅酸盐水泥 Ⅲ型', 't', '自购', 1860.0, 445.0, 459.965
  UNION ALL SELECT 1, 'S1-03', 3, 1000703, '中粗砂 Ⅲ型', 'm3', '自购', 5200.0, 118.0, 126.195
  UNION ALL SELECT 1, 'S1-04', 4, 1000804, '碎石 Ⅳ型', 'm3', '自购', 7400.0, 118.0, 110.95
  UNION ALL SELECT 1, 'S1-05', 5, 1001203, '柴油 Ⅲ型', 'kg', '甲供', 96000.0, 7.6, 8.305
  UNION ALL SELECT 2, 'S2-01', 1, 1000502, '钢绞线 Ⅱ型', 't', '甲供', 185.0, 5600.0, 5540.42
  UNION ALL SELECT 2, 'S2-02', 2, 1000604, '普通硅酸盐水泥 Ⅳ型', 't', '自购', 2450.0, 430.0, 476.935
  UNION ALL SELECT 2, 'S2-03', 3, 1000303, '型钢 Ⅲ型', 't', '自购', 610.0, 4450.0, 4604.21
  UNION ALL SELECT 2, 'S2-04', 4, 1003402, '板式橡胶支座 Ⅱ型', '个', '自购', 240.0, 760.0, 826.945
) r ON r.UnitNo = u.SortedNo;
