// The recording application writes down every call with its arguments.
#include "platform/sheet/RecordingSheet.h"

#include "platform/base/ErrorInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// Every expected line names its target as it stands when the call is made, so the order of the
// calls below fixes both the order and the wording of the lines.
TEST(RecordingSheet, RecordsTheCallsInOrder) {
    sheet::RecordingApplication app;
    sheet::Workbook& book = app.Workbooks().Add();
    sheet::Worksheet& ws = book.Worksheets().Item(1);
    // The rename is logged under the old name Sheet1 with the argument as passed. The sheet keeps
    // the cleaned name, so later lines begin with "Q1Q2 new".
    ws.SetName(u"Q1/Q2: [new]*");
    ws.Cells().Font().SetSize(9);
    ws.Cells(1, 1).Resize(2, 3).SetValue(sheet::Array2D{{u"a", u"b", u"c"}, {u"d"}});
    ws.Columns(2).SetColumnWidth(11.6064);
    ws.Range(ws.Cells(1, 1), ws.Cells(2, 1)).Merge();
    ws.Range(ws.Cells(1, 1), ws.Cells(2, 3)).Borders(sheet::xlEdgeTop).SetWeight(sheet::xlThin);
    ws.Rows(3).Group();
    ws.PageSetup().SetPrintArea(u"$A$1:$C$2");
    ws.Application().ActiveWindow().SetFreezePanes(true);
    book.Worksheets().Add(&ws);

    // Getting a range through Cells, Resize or Range leaves no line; the call made on it does. A
    // range over the whole sheet reads "Cells", and an array is shortened to its size, here 2 x 3.
    EXPECT_THAT(app.Lines(), ElementsAre("Application.Workbooks.Add", "Sheet1.Name = \"Q1/Q2: [new]*\"",
                                         "Q1Q2 new!Cells Font.Size = 9", "Q1Q2 new!A1:C2 Value = {2 x 3}",
                                         "Q1Q2 new!B:B ColumnWidth = 11.6064", "Q1Q2 new!A1:A2 Merge",
                                         "Q1Q2 new!A1:C2 Borders(8).Weight = 2", "Q1Q2 new!3:3 Group",
                                         "Q1Q2 new.PageSetup.PrintArea = \"$A$1:$C$2\"",
                                         "Application.ActiveWindow.FreezePanes = True",
                                         "Book1.Worksheets.Add = \"Q1Q2 new\""));
    EXPECT_EQ(ws.Name(), u"Q1Q2 new");
    EXPECT_EQ(book.Worksheets().Count(), 2);
    // The array arrives whole.
    EXPECT_EQ(std::get<sheet::Array2D>(app.Calls()[3].Value)[1], std::vector<std::u16string>{u"d"});
}

TEST(RecordingSheet, AChosenCallFailsAsTheSpreadsheetRefusesIt) {
    sheet::RecordingApplication app;
    sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
    // The predicate sees each call before it is carried out and picks by member name, so the
    // Select further down still succeeds.
    app.SetFailWhen([](const sheet::RecordedCall& c) { return c.Member == u"Merge"; });
    EXPECT_THROW(ws.Range(ws.Cells(1, 1), ws.Cells(1, 2)).Merge(), base::ErrorInfo);
    ws.Cells(1, 1).Select();
    // The three calls are Workbooks.Add, Merge and Select: a failed call keeps its place in the
    // list and is marked there.
    ASSERT_EQ(app.Calls().size(), 3u);
    EXPECT_EQ(app.Lines()[1], "Sheet1!A1:B1 Merge (failed)");
    EXPECT_FALSE(app.Calls()[2].Failed);
}

} // namespace
