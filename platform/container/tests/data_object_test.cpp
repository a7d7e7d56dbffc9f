// The data object of a drag: text and byte formats, the file list, offered
// formats filled on demand, and what may change when.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/DataObject.h"
#include "platform/user/DragDrop.h"
#include "testing/ErrorNumber.h"

namespace {

using container::DataObject;
using container::Variant;

using testsupport::ErrorNumberOf;

// A value set without a format lands under text when it is a string, while bytes need a format of
// their own. Reading a format that is not there, or storing a value that is no text as text,
// raises FormatMismatch instead of converting or returning something empty.
TEST(DataObject, TextAndBytesGoInByFormatAndComeOutAsTheyWent) {
    DataObject data;
    // Seven UTF-16 units: two characters, the tab and "12.5". With the closing zero that makes the
    // 8 units, or 16 bytes, checked below.
    data.SetData(Variant(u"钢筋\t12.5"));
    // The zero in the middle shows that bytes are kept by their length and not cut off like a
    // string.
    data.SetData(Variant(container::ByteArray{1, 2, 0, 3}), int16_t{0x4001});
    EXPECT_TRUE(data.GetFormat(container::vbCFText));
    EXPECT_TRUE(data.GetFormat(0x4001));
    EXPECT_FALSE(data.GetFormat(container::vbCFFiles));
    EXPECT_EQ(data.GetData(container::vbCFText).ToString(), u"钢筋\t12.5");
    EXPECT_EQ(data.GetData(0x4001).ToByteArray(), (container::ByteArray{1, 2, 0, 3}));
    // The window layer carries the text as UTF-16 with its zero.
    EXPECT_EQ(data.Data().formats.at(CF_UNICODETEXT).size(), 2u * 8u);

    EXPECT_EQ(ErrorNumberOf([&] { data.GetData(container::vbCFRTF); }), container::DataObjectErr::FormatMismatch);
    EXPECT_EQ(ErrorNumberOf([&] { data.SetData(Variant(int32_t{5})); }), container::DataObjectErr::FormatMismatch)
        << "a number is no text";
    EXPECT_EQ(ErrorNumberOf([&] { data.SetData(Variant(int32_t{5}), container::vbCFText); }),
              container::DataObjectErr::FormatMismatch);
    // Clear drops every format, the byte one as well, so the map underneath ends up empty.
    data.Clear();
    EXPECT_FALSE(data.GetFormat(container::vbCFText));
    EXPECT_TRUE(data.Data().formats.empty());
}

TEST(DataObject, FilesAreAListCountedFromOneKeptAsTheDropBlock) {
    DataObject data;
    data.Files().Add(u"/tmp/b.tc");
    data.Files().Add(u"/tmp/价格.xls");
    // The second argument is a position counted from one: the new name goes in front, giving a.tc,
    // b.tc, 价格.xls.
    data.Files().Add(u"/tmp/a.tc", 1);
    ASSERT_EQ(data.Files().Count(), 3);
    EXPECT_EQ(data.Files().Item(1), u"/tmp/a.tc");
    EXPECT_EQ(data.Files().Item(3), u"/tmp/价格.xls");
    EXPECT_TRUE(data.GetFormat(container::vbCFFiles));
    // Parsing the stored block gives the three names back, so the block must follow each change of
    // the list.
    EXPECT_EQ(user::DropFileNames(data.Data().formats.at(CF_HDROP)).size(), 3u);
    EXPECT_EQ(ErrorNumberOf([&] { data.GetData(container::vbCFFiles); }), container::DataObjectErr::FormatMismatch)
        << "names are read through Files";
    EXPECT_EQ(ErrorNumberOf([&] { data.Files().Item(4); }), base::Err::SubscriptOutOfRange);
    // Taking out b.tc moves 价格.xls from position 3 to 2.
    data.Files().Remove(2);
    EXPECT_EQ(data.Files().Item(2), u"/tmp/价格.xls");
    // An emptied list also withdraws the files format, so a target is not offered a drop without
    // names.
    data.Files().Clear();
    EXPECT_EQ(data.Files().Count(), 0);
    EXPECT_FALSE(data.GetFormat(container::vbCFFiles));
}

TEST(DataObject, AnEmptyDropBlockHoldsNoNames) {
    EXPECT_TRUE(user::DropFileNames({}).empty());
}

TEST(DataObject, AnOfferedFormatIsFilledByTheSourceWhenATargetAsksForIt) {
    DataObject source;
    // An empty Variant with a format offers that format without data; the OnRender handler
    // supplies it later.
    source.SetData(Variant(), container::vbCFRTF);
    std::vector<int16_t> asked;
    source.OnRender([&](int16_t format) {
        asked.push_back(format);
        EXPECT_EQ(source.AccessNow(), DataObject::Access::FillOffered);
        source.SetData(Variant(u"{\\rtf1 x}"), format);
        // While filling, the source may set the offered format but may not add another one.
        EXPECT_EQ(ErrorNumberOf([&] { source.SetData(Variant(u"new"), container::vbCFText); }),
                  container::DataObjectErr::FormatsFixed)
            << "no new format while filling";
    });
    // Read-only does not stop the handler: access changes to FillOffered while it runs and is back
    // at ReadOnly afterwards.
    source.SetAccess(DataObject::Access::ReadOnly);

    auto target = DataObject::View(source.Data());
    EXPECT_TRUE(target->GetFormat(container::vbCFRTF)) << "offered counts as carried";
    EXPECT_TRUE(asked.empty()) << "asking for the format renders nothing";
    EXPECT_EQ(target->GetData(container::vbCFRTF).ToString(), u"{\\rtf1 x}");
    // The second read is served from what the first one stored, so the handler is not asked again.
    EXPECT_EQ(target->GetData(container::vbCFRTF).ToString(), u"{\\rtf1 x}");
    EXPECT_EQ(asked, (std::vector<int16_t>{container::vbCFRTF})) << "rendered once";
    EXPECT_EQ(source.AccessNow(), DataObject::Access::ReadOnly);
}

TEST(DataObject, ATargetReadsButNeverWritesAndADetachedViewOutlivesTheDrag) {
    auto drag = std::make_unique<user::DragData>();
    const std::string gbk = base::Utf16ToGbk(u"材料");
    // Only the narrow format is present, so reading text has to decode these bytes rather than
    // find UTF-16.
    drag->formats[CF_TEXT] = std::vector<uint8_t>(gbk.begin(), gbk.end());
    drag->formats[CF_TEXT].push_back(0);
    drag->formats[CF_HDROP] = user::DropFilesBlock({u"/tmp/a.tc"}, POINT{});
    auto view = DataObject::View(*drag);
    EXPECT_EQ(view->GetData(container::vbCFText).ToString(), u"材料") << "narrow text is GBK";
    EXPECT_EQ(view->Files().Item(1), u"/tmp/a.tc");
    const int32_t fixed = container::DataObjectErr::FormatsFixed;
    EXPECT_EQ(ErrorNumberOf([&] { view->SetData(Variant(u"x")); }), fixed);
    EXPECT_EQ(ErrorNumberOf([&] { view->Clear(); }), fixed);
    EXPECT_EQ(ErrorNumberOf([&] { view->Files().Add(u"/tmp/b.tc"); }), fixed);
    // Detach must come before the drag data is destroyed, as the view was made over that data;
    // afterwards it still reads the text but stays read-only.
    view->Detach();
    drag.reset();
    EXPECT_EQ(view->GetData(container::vbCFText).ToString(), u"材料");
    EXPECT_EQ(ErrorNumberOf([&] { view->SetData(Variant(u"x")); }), fixed) << "still read-only";
}

} // namespace
