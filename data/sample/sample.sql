-- Sample data: the project the build makes as bin/samples/sample.tc for trying
-- the program out (./run.sh opens it). The rows are plausible materials of a
-- railway section with made-up quantities and prices, not real figures.
--
-- Run on a new project, whose one unit is the first; the build then
-- recomputes every row and the unit totals and saves it with the program's key.
UPDATE CCInfos SET ProjectName = '示例铁路工程', SegmentName = '示例标段', BZDW = '示例编制单位', BZDate = '2024-04-15';

UPDATE CCMain SET CCName = '路基工程', SortedNo = 1, CCPercent = 5, CCTaxRate = 9,
  CCInfoPricePeriod = '2024年3月', CCInfoPriceArea = '北京';
INSERT INTO CCMain (CCKey, CCName, SortedNo, CCPercent, CCTaxRate, CCInfoPricePeriod, CCInfoPriceArea)
  VALUES ('SAMPLEUNIT0002', '桥梁工程', 2, 5, 9, '2024年3月', '北京');
UPDATE CCInfos SET CurrentCCKey = (SELECT CCKey FROM CCMain WHERE SortedNo = 1);

-- Rows: unit, key, order, code, class, name, unit of measure, supply,
-- total and accounted quantities, budget, standard information, current
-- information and current prices.
INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, OrderNo, DH, DHClass, Title, Unit, ProvideMethod,
                      AllQuantities, Quantities, BudgetPrice, StdInfoPrice, CurrentInfoPrice, CurrentPrice,
                      CCInfoPricePeriod, CCInfoPriceArea)
SELECT u.CCKey, r.RecordKey, r.SortedNo, r.SortedNo, r.DH, r.DHClass, r.Title, r.Unit, r.ProvideMethod,
       r.AllQuantities, r.Quantities, r.BudgetPrice, r.StdInfoPrice, r.CurrentInfoPrice, r.CurrentPrice,
       '2024年3月', '北京'
FROM CCMain u JOIN (
  SELECT 1 AS UnitNo, 'S1-01' AS RecordKey, 1 AS SortedNo, 1010001 AS DH, '钢材' AS DHClass, '螺纹钢 HRB400 Φ20' AS Title, 't' AS Unit, '自购' AS ProvideMethod, 420.0 AS AllQuantities, 420.0 AS Quantities, 3850.0 AS BudgetPrice, 3850.0 AS StdInfoPrice, 4120.0 AS CurrentInfoPrice, 4120.0 AS CurrentPrice
  UNION ALL SELECT 1, 'S1-02', 2, 1020003, '水泥', '普通硅酸盐水泥 P.O42.5', 't', '自购', 1860.0, 1860.0, 465.0, 465.0, 452.0, 452.0
  UNION ALL SELECT 1, 'S1-03', 3, 1030010, '砂石', '中粗砂', 'm3', '自购', 5200.0, 5200.0, 98.0, 98.0, 112.0, 112.0
  UNION ALL SELECT 1, 'S1-04', 4, 1030021, '砂石', '碎石 5-31.5mm', 'm3', '自购', 7400.0, 7400.0, 105.0, 105.0, 109.0, 109.0
  UNION ALL SELECT 1, 'S1-05', 5, 1050002, '油料', '柴油 0#', 't', '甲供', 96.0, 96.0, 7350.0, 7350.0, 7980.0, 7980.0
  UNION ALL SELECT 2, 'S2-01', 1, 1010015, '钢材', '钢绞线 Φs15.2', 't', '甲供', 185.0, 185.0, 5600.0, 5600.0, 5890.0, 5890.0
  UNION ALL SELECT 2, 'S2-02', 2, 1020004, '水泥', '普通硅酸盐水泥 P.O52.5', 't', '自购', 2450.0, 2450.0, 520.0, 520.0, 548.0, 548.0
  UNION ALL SELECT 2, 'S2-03', 3, 1010002, '钢材', '螺纹钢 HRB400 Φ25', 't', '自购', 610.0, 610.0, 3820.0, 3820.0, 4095.0, 4095.0
  UNION ALL SELECT 2, 'S2-04', 4, 1040007, '木材', '模板用胶合板', 'm2', '自购', 3300.0, 3300.0, 46.0, 46.0, 44.5, 44.5
) r ON r.UnitNo = u.SortedNo;
