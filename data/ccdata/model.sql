-- The model database shipped with the program (built into ccdata/model.udb).
--
-- Model_* tables define the tables of a project file: one row per column
-- (FieldOrIndex 'Field': Title is the column name, SqliteType its declaration)
-- or per index ('Index': Title is the index name, SqliteType the column list),
-- created in OrderNo order. The other tables are the lists the program reads:
-- grid columns, caption-bar buttons, reports and report macros.
PRAGMA user_version = 2;
BEGIN;

CREATE TABLE Model_CCMain (Title text, SqliteType text, FieldOrIndex text, OrderNo integer);
CREATE TABLE Model_CCPrices (Title text, SqliteType text, FieldOrIndex text, OrderNo integer);
CREATE TABLE Model_CCLayouts (Title text, SqliteType text, FieldOrIndex text, OrderNo integer);
CREATE TABLE Model_CCInfos (Title text, SqliteType text, FieldOrIndex text, OrderNo integer);
CREATE TABLE Model_CCReports (Title text, SqliteType text, FieldOrIndex text, OrderNo integer);

-- One row per unit. The declarations of the columns that an old file gains on
-- upgrade are the same as the upgrade writes.
INSERT INTO Model_CCMain VALUES
  ('CCKey', 'text not null default ''''', 'Field', 1),
  ('CCName', 'text not null default ''''', 'Field', 2),
  ('SortedNo', 'integer default 1', 'Field', 3),
  ('Hidden', 'real default 0', 'Field', 4),
  ('Version', 'integer default 2', 'Field', 5),
  ('CCPercent', 'real default 0', 'Field', 6),
  ('CCTaxRate', 'real default 9', 'Field', 7),
  ('CCTax0', 'real default 0', 'Field', 8),
  ('CCTax1', 'real default 0', 'Field', 9),
  ('CalcTotal0', 'real default 0', 'Field', 10),
  ('CalcTotal1', 'real default 0', 'Field', 11),
  ('LumpTotal0', 'real default 0', 'Field', 12),
  ('LumpTotal1', 'real default 0', 'Field', 13),
  ('BillTotal0', 'real default 0', 'Field', 14),
  ('BillTotal1', 'real default 0', 'Field', 15),
  ('CCInfoPricePeriod', 'text default ''''', 'Field', 16),
  ('CCInfoPriceArea', 'text default ''''', 'Field', 17),
  ('BackcolorBK', 'real default -1', 'Field', 18),
  ('CCKey', 'CCKey', 'Index', 101),
  ('SortedNo', 'Hidden, SortedNo', 'Index', 102);

-- One row per price row of a unit. Quantities and prices default to 0, so a
-- new empty row can be computed.
INSERT INTO Model_CCPrices VALUES
  ('CCKey', 'text not null default ''''', 'Field', 1),
  ('RecordKey', 'text not null default ''''', 'Field', 2),
  ('SortedNo', 'integer default 0', 'Field', 3),
  ('OrderNo', 'real default 0', 'Field', 4),
  ('DH', 'integer', 'Field', 5),
  ('DHClass', 'text default ''''', 'Field', 6),
  ('Title', 'text default ''''', 'Field', 7),
  ('Unit', 'text default ''''', 'Field', 8),
  ('ProvideMethod', 'text default ''''', 'Field', 9),
  ('AllQuantities', 'real default 0', 'Field', 10),
  ('Quantities', 'real default 0', 'Field', 11),
  ('BudgetPrice', 'real default 0', 'Field', 12),
  ('StdInfoPrice', 'real default 0', 'Field', 13),
  ('CurrentInfoPrice', 'real default 0', 'Field', 14),
  ('CurrentPrice', 'real default 0', 'Field', 15),
  ('CCInfoPricePeriod', 'text default ''''', 'Field', 16),
  ('CCInfoPriceArea', 'text default ''''', 'Field', 17),
  ('Percent', 'real default 0', 'Field', 18),
  ('CalcDelta', 'real default 0', 'Field', 19),
  ('CtrlDelta', 'real default 0', 'Field', 20),
  ('BillDelta', 'real default 0', 'Field', 21),
  ('BackcolorBK', 'integer not null default -1', 'Field', 22),
  ('Unit', 'CCKey, SortedNo, OrderNo', 'Index', 101),
  ('RecordKey', 'RecordKey', 'Index', 102),
  ('DH', 'DH', 'Index', 103);

-- Per unit, the grid columns whose width or header colour differ from the layout list.
INSERT INTO Model_CCLayouts VALUES
  ('CCKey', 'text not null default ''''', 'Field', 1),
  ('ColKey', 'text not null default ''''', 'Field', 2),
  ('Width', 'real default 0', 'Field', 3),
  ('Visible', 'integer default 1', 'Field', 4),
  ('BackColorBK', 'integer default -1', 'Field', 5),
  ('Column', 'CCKey, ColKey', 'Index', 101);

-- Exactly one row: the project's information.
INSERT INTO Model_CCInfos VALUES
  ('ProjectName', 'text default ''''', 'Field', 1),
  ('SegmentName', 'text default ''''', 'Field', 2),
  ('BZDW', 'text default ''''', 'Field', 3),
  ('SGDW', 'text default ''''', 'Field', 4),
  ('JSDW', 'text default ''''', 'Field', 5),
  ('BZDate', 'text default ''''', 'Field', 6),
  ('BZR', 'text default ''''', 'Field', 7),
  ('FHR', 'text default ''''', 'Field', 8),
  ('FZR', 'text default ''''', 'Field', 9),
  ('CurrentCCKey', 'text default ''''', 'Field', 10),
  ('AllTabsLength', 'integer default 0', 'Field', 11);

-- One row per report: the project's titles and stored header and footer regions.
INSERT INTO Model_CCReports VALUES
  ('ReportID', 'integer not null default 0', 'Field', 1),
  ('Subtitle', 'text default ''''', 'Field', 2),
  ('Title', 'text default ''''', 'Field', 3),
  ('PeriodDesc', 'text default ''''', 'Field', 4),
  ('HeaderContent', 'blob', 'Field', 5),
  ('FooterContent', 'blob', 'Field', 6),
  ('HeaderContentLength', 'integer default 0', 'Field', 7),
  ('FooterContentLength', 'integer default 0', 'Field', 8),
  ('ReportID', 'ReportID', 'Index', 101);

-- Grid columns in order: the fixed number column (ColIndex -1), the tree column
-- with the title (0), then the data columns 1..n. The last three are always
-- CalcDelta, CtrlDelta and BillDelta, in this order: the unit totals read them.
-- ColType: 0 text, 1 numeric text. Alignment: 0 left, 1 centre, 2 right.
-- EditType: 0 locked, 1 text, 2 combo. Widths in twips.
CREATE TABLE base_Layouts (
  ColIndex integer, Key text, Text text, MinWidth integer, ColType integer, Alignment integer,
  EditType integer, ShowButton integer, Visible integer, FocusRectCornerDraggingRefused integer,
  MergeFlag text, Width integer, OrderNo integer);
INSERT INTO base_Layouts VALUES
  (-1, 'SortedNo', '序号', 480, 0, 1, 0, 0, 1, 1, '', 600, 1),
  (0, 'Title', '名称', 1980, 0, 0, 1, 0, 1, 0, '', 3000, 2),
  (1, 'DH', '代号', 600, 1, 1, 1, 0, 1, 0, '', 1000, 3),
  (2, 'DHClass', '类别', 600, 0, 1, 2, 1, 1, 0, '', 900, 4),
  (3, 'Unit', '单位', 480, 0, 1, 1, 0, 1, 0, '', 700, 5),
  (4, 'ProvideMethod', '供应方式', 720, 0, 1, 2, 1, 1, 0, '', 1000, 6),
  (5, 'AllQuantities', '总数量', 720, 1, 2, 1, 0, 1, 0, '数量', 1200, 7),
  (6, 'Quantities', '核算数量', 720, 1, 2, 1, 0, 1, 0, '数量', 1200, 8),
  (7, 'BudgetPrice', '预算价', 720, 1, 2, 1, 0, 1, 0, '单价(元)', 1100, 9),
  (8, 'StdInfoPrice', '基期信息价', 720, 1, 2, 1, 0, 0, 0, '单价(元)', 1100, 10),
  (9, 'CurrentInfoPrice', '信息价', 720, 1, 2, 1, 0, 1, 0, '单价(元)', 1100, 11),
  (10, 'CurrentPrice', '现行价', 720, 1, 2, 1, 0, 1, 0, '单价(元)', 1100, 12),
  (11, 'Percent', '涨跌幅(%)', 720, 1, 2, 0, 0, 1, 1, '', 1100, 13),
  (12, 'CalcDelta', '计算价差', 720, 1, 2, 0, 0, 1, 1, '价差(元)', 1300, 14),
  (13, 'CtrlDelta', '幅度内价差', 720, 1, 2, 0, 0, 1, 1, '价差(元)', 1300, 15),
  (14, 'BillDelta', '调差金额', 720, 1, 2, 0, 0, 1, 1, '价差(元)', 1300, 16);

-- Caption-bar command buttons, placed from the right: the first row stands
-- rightmost. Sizes in twips; icons under ccdata/Styles.
CREATE TABLE base_Buttons (
  Key text, Caption text, TipText text, Icon32 text, PopdownHandle integer, Top integer,
  Width integer, Height integer, Visible integer, OrderNo integer);
INSERT INTO base_Buttons VALUES
  ('Help', '帮助', '帮助与关于', 'help32.ico', 1, 540, 840, 1020, 1, 1),
  ('Theme', '主题', '切换界面主题', 'theme32.ico', 0, 540, 840, 1020, 1, 2),
  ('Print', '报表', '打印与报表', 'print32.ico', 1, 540, 840, 1020, 1, 3),
  ('Property', '项目信息', '编辑项目属性', 'property32.ico', 0, 540, 1020, 1020, 1, 4),
  ('Infoprices', '信息价库', '浏览信息价', 'infoprices32.ico', 0, 540, 1020, 1020, 1, 5),
  ('Refresh', '重算', '重新计算当前单元', 'refresh32.ico', 0, 540, 840, 1020, 1, 6),
  ('Export', '导出', '导出到电子表格', 'export32.ico', 0, 540, 840, 1020, 1, 7),
  ('Import', '导入', '从电子表格粘贴导入', 'import32.ico', 0, 540, 840, 1020, 1, 8),
  ('Add', '添加行', '在末尾添加空行', 'add32.ico', 0, 540, 840, 1020, 1, 9),
  ('SaveAs', '另存', '另存为新文件', 'saveas32.ico', 0, 540, 840, 1020, 1, 10),
  ('Save', '保存', '保存文件', 'save32.ico', 0, 540, 840, 1020, 1, 11),
  ('Open', '打开', '打开调差文件', 'open32.ico', 0, 540, 840, 1020, 1, 12),
  ('New', '新建', '新建调差文件', 'new32.ico', 0, 540, 840, 1020, 1, 13);

-- Reports: 1 the summary, 2 the unit report of the rows bought by the
-- contractor, 3 the unit report of the owner-supplied rows. FileName is the
-- template page file in the report folder; BeginRowIndex..EndRowIndex the data
-- rows of its main region (from 0).
CREATE TABLE base_Reports (
  ReportID integer, ReportName text, FileName text, Subtitle text, Title text, PeriodDesc text,
  OrderNo integer, BeginRowIndex integer, EndRowIndex integer);
INSERT INTO base_Reports VALUES
  (1, '材料价差调整汇总表', 'report1.page', '{项目名称}', '材料价差调整汇总表', '{标段名称}', 1, 2, 21),
  (2, '自购材料价差调整明细表', 'report2.page', '{项目名称}', '自购材料价差调整明细表', '单元：{单元名称}', 2, 2, 24),
  (3, '甲供材料价差调整明细表', 'report3.page', '{项目名称}', '甲供材料价差调整明细表', '单元：{单元名称}', 3, 2, 24);

-- Report macros: the marker text and where its value comes from (a column of
-- CCInfos, the unit name, or the page text).
CREATE TABLE base_Macros (Macro text, InfoKey text, "Desc" text, OrderNo integer);
INSERT INTO base_Macros VALUES
  ('{项目名称}', 'ProjectName', '项目名称', 1),
  ('{标段名称}', 'SegmentName', '标段名称', 2),
  ('{编制单位}', 'BZDW', '编制单位', 3),
  ('{施工单位}', 'SGDW', '施工单位', 4),
  ('{建设单位}', 'JSDW', '建设单位', 5),
  ('{编制日期}', 'BZDate', '编制日期', 6),
  ('{编制人}', 'BZR', '编制人', 7),
  ('{复核人}', 'FHR', '复核人', 8),
  ('{负责人}', 'FZR', '负责人', 9),
  ('{单元名称}', 'CCName', '当前单元的名称', 10),
  ('{页码}', 'PageFlag', '页码，如“第 2 页共 5 页”', 11);

COMMIT;
