// Settings, node properties and cell properties: defaults and round trips over
// every accessor, generated from the same field tables as the accessors, and
// the properties that convert.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "platform/base/Text.h"

namespace tavorin::testing {
namespace {

// A value of each type that differs from every default.
template <class T>
T Sample();
template <>
bool Sample<bool>() {
    return true;
}
// The value fits in 16 bits, so the round trip loses nothing.
template <>
int16_t Sample<int16_t>() {
    return 321;
}
template <>
int32_t Sample<int32_t>() {
    return 7654321;
}
// 33.5 has an exact binary form, as has the double sample, so the round trips can be compared with
// plain equality.
template <>
float Sample<float>() {
    return 33.5f;
}
template <>
double Sample<double>() {
    return 45123.25;
}
// The character outside ASCII makes the text take more than one byte per character once Show turns
// it into UTF-8.
template <>
Str Sample<Str>() {
    return u"值 value";
}
template <>
Variant Sample<Variant>() {
    return Variant{Str(u"tag")};
}

// Defaults are compared as text because the tables hold strings for fields of different types. A
// bool goes through std::to_string and reads "1" or "0", which is why the tables write True as
// "1".
template <class T>
std::string Show(const T& v) {
    if constexpr (std::is_same_v<T, Str>)
        return base::Utf16ToUtf8(v);
    else if constexpr (std::is_same_v<T, Variant>)
        return base::Utf16ToUtf8(VariantToText(v));
    else
        return std::to_string(v);
}

// These values are read before Initialize, so they come from construction alone.
TEST(Settings, DefaultsOfANewStore) {
    SuperNodes s;
    EXPECT_EQ(s.TreeWidth(), 3000);
    EXPECT_EQ(s.FixedColIndex(), -1);
    EXPECT_EQ(s.ExclusiveCheckedColIndex(), -1);
    EXPECT_EQ(s.TreeBackRibbonColor(), -1);
    EXPECT_TRUE(s.GridLines());
    EXPECT_FALSE(s.Visible());
    EXPECT_EQ(s.KeyIndex(), 0);
    EXPECT_EQ(s.TreeTitleAlign(), xAlignCenter);
    EXPECT_EQ(s.FixedColAlignment(), xAlignCenter);
    EXPECT_EQ(s.MainNodeEditType(), xEditText);
    EXPECT_EQ(s.MainNodeSubTextsDividerSymbol(), u"|");
    EXPECT_TRUE(s.DrawFixedColsBorderLine());
    EXPECT_FALSE(s.DrawPlusMarkWhenFirstLevelIndent());
    EXPECT_EQ(s.WordBreak(), 0);
}

// The settings table is included three times with a different SETTING each time: to count, to set,
// and to compare. Setting everything before comparing anything also shows a setter that overwrites
// another setting.
TEST(Settings, EveryOneRoundTripsAndSurvivesInitializeAndClear) {
    int count = 0;
#define SETTING(type, name, def) ++count;
#include "gridlib/nodes/StoreSettings.inc"
#undef SETTING
    // A setting added to or taken from the table has to change this number as well.
    EXPECT_EQ(count, 115);

    SuperNodes s;
    s.SetKeyIndex(4); // a nested store: its header layout does not need a control
// KeyIndex is skipped so that it stays 4 while the other setters run; the integer sample would
// replace it. The test on the name happens at run time, so the setter call still has to compile
// for KeyIndex.
#define SETTING(type, name, def)                                                                             \
    if (std::string(#name) != "KeyIndex") {                                                                  \
        s.Set##name(Sample<type>());                                                                         \
    }
#include "gridlib/nodes/StoreSettings.inc"
#undef SETTING
    s.SetKeyIndex(4);
    s.SetRowHeight(300);
    ASSERT_TRUE(s.Initialize(3, 2));
    s.Add();
    s.Clear();
// Two more settings are left out because they don't keep their sample through Initialize, Add and
// Clear. They are checked by value below.
#define SETTING(type, name, def)                                                                             \
    if (std::string(#name) != "KeyIndex" && std::string(#name) != "AllHeaderRowsHeight" &&                   \
        std::string(#name) != "BottomAreaCellsRowsCount") {                                                  \
        EXPECT_EQ(s.name(), Sample<type>()) << #name;                                                        \
    }
#include "gridlib/nodes/StoreSettings.inc"
#undef SETTING
    // This is the row height of 300 set before Initialize, not the sample.
    EXPECT_EQ(s.AllHeaderRowsHeight(), 300);
    EXPECT_EQ(s.BottomAreaCellsRowsCount(), 1);
    // Values outside an enumeration are stored unchanged.
    s.SetBottomAreaStyle(77);
    EXPECT_EQ(s.BottomAreaStyle(), 77);
}

// Defaults of a node made by Add(xRelationLast, 0, "k", "t") after a control
// has initialised; every field not listed is zero, empty or False.
const std::map<std::string, std::string>& NodeDefaults() {
    // The values are written the way Show prints them. NextIndex is 2 because the fixture adds a
    // second top-level node behind the one being read. ImageIndex is listed although it is zero,
    // since it holds a 16-bit integer rather than an empty Variant.
    static const std::map<std::string, std::string> d = {{"Key", "k"},
                                                         {"Text", "t"},
                                                         {"NextIndex", "2"},
                                                         {"MaxLength", "255"},
                                                         {"Visible", "1"},
                                                         {"ForeColor", "-1"},
                                                         {"Alignment", "-1"},
                                                         {"CheckBoxStyle", "-1"},
                                                         {"RootIndentOut", "1"},
                                                         {"WordBreak", "-1"},
                                                         {"DrawRemarksTextBackColor", "1"},
                                                         {"DrawRemarksSplitterLine", "1"},
                                                         {"VertAlignment", "1"},
                                                         {"BottomElementsVertAlign", "1"},
                                                         {"BottomDescriptionTextColor", "-1"},
                                                         {"ImageIndex", "0"}};
    return d;
}

// Node 1 is the one changed and node 2 the neighbour that must stay as it is. The store is created
// on its own and not taken from the control, so it acts as a free store, while the control records
// any call made to it.
class NodeProperties : public ::testing::Test {
protected:
    void SetUp() override {
        control_ = RecordingControl::Create();
        s_.Initialize(4, 2);
        s_.Add(xRelationLast, 0, u"k", u"t");
        s_.Add(xRelationLast, 0, u"k2", u"t2");
    }
    // Default, round trip, and no other field of the record or of its neighbour changes.
    template <class T>
    void Check(const char* name, T (SuperNodes::*get)(int32_t) const, void (SuperNodes::*set)(int32_t, T),
               T NodeRecord::*field) {
        // A field missing from the table is expected to hold the value-initialised T, printed the
        // same way as the value read.
        auto it = NodeDefaults().find(name);
        std::string want = it == NodeDefaults().end() ? Show(T{}) : it->second;
        EXPECT_EQ(Show((s_.*get)(1)), want) << "default of Node_" << name;
        // Both records are copied right before the set, because the store is shared by all
        // properties of a test and still carries the samples of earlier checks. For the same
        // reason the default check above also fails if an earlier setter touched this field.
        NodeRecord before = *s_.NodeRecordAt(1);
        NodeRecord neighbour = *s_.NodeRecordAt(2);
        (s_.*set)(1, Sample<T>());
        // The name is compared as a string_view because comparing the char pointers would compare
        // addresses.
        if (std::string_view(name) == "SubNodesVisible") {
            // Only a control's main store shows nested regions: here not even the flag changes.
            EXPECT_TRUE(*s_.NodeRecordAt(1) == before) << "Node_" << name << " changed in a free store";
            return;
        }
        EXPECT_EQ((s_.*get)(1), Sample<T>()) << "Node_" << name;
        // The expected record is the old copy with this one field replaced, so comparing whole
        // records finds a change in any other field that takes part in the equality.
        before.*field = Sample<T>();
        EXPECT_TRUE(*s_.NodeRecordAt(1) == before) << "Node_" << name << " changed another field";
        EXPECT_TRUE(*s_.NodeRecordAt(2) == neighbour) << "Node_" << name << " changed another node";
        // Both nodes are top-level and childless, so no setter may add or remove a row.
        EXPECT_EQ(s_.StandingRows(), 2);
    }
    std::shared_ptr<RecordingControl> control_;
    SuperNodes s_;
};

TEST_F(NodeProperties, EveryPlainPropertyRoundTrips) {
    int tested = 0;
// The field name yields the type, both accessors and the member pointer, so an accessor whose type
// differs from its record field fails to compile.
#define NODE_PLAIN(name)                                                                                     \
    Check<decltype(NodeRecord::name)>(#name, &SuperNodes::Node_##name, &SuperNodes::SetNode_##name,          \
                                      &NodeRecord::name);                                                    \
    ++tested;
// The three kinds share one check, so the table's entries marked RO and INTERNAL need a setter on
// the store as well.
#define NODE_RW(name) NODE_PLAIN(name)
#define NODE_RO(name) NODE_PLAIN(name)
#define NODE_INTERNAL(name) NODE_PLAIN(name)
// Entries of this kind expand to nothing and are not part of the count below.
#define NODE_CUSTOM(name)
#include "gridlib/nodes/NodeProperties.inc"
#undef NODE_RW
#undef NODE_RO
#undef NODE_INTERNAL
#undef NODE_CUSTOM
#undef NODE_PLAIN
    EXPECT_EQ(tested, 104);
    EXPECT_TRUE(control_->Calls().empty()); // no accessor calls the control
}

TEST_F(NodeProperties, VariantsKeepTheirKind) {
    // Null must come back as Null and not as an empty Variant.
    s_.SetNode_Tag(1, Variant{VariantNull{}});
    EXPECT_TRUE(std::holds_alternative<VariantNull>(s_.Node_Tag(1)));
    // Equality of a Variant compares the kind before the value, so a date that came back as the
    // plain number 45000.5 would fail.
    s_.SetNode_ImageIndex(1, Variant{VariantDate{45000.5}});
    EXPECT_EQ(s_.Node_ImageIndex(1), Variant{VariantDate{45000.5}});
    // Setting node 1 leaves node 2 with its default, a 16-bit zero.
    EXPECT_TRUE(std::holds_alternative<int16_t>(s_.Node_ImageIndex(2)));
}

// One stored float and the whole number it must read as.
struct SepCase {
    float stored;
    int32_t read;
    // Lets GoogleTest print the stored size for a case instead of its raw bytes.
    friend std::ostream& operator<<(std::ostream& o, const SepCase& c) { return o << c.stored; }
};
class SepFontSize : public ::testing::TestWithParam<SepCase> {};
// The exact size is stored as a float and rounded when it is read through the integer property.
TEST_P(SepFontSize, RoundsHalvesToEven) {
    SuperNodes s;
    s.Add();
    s.SetNodeSepFontSizeExact(1, GetParam().stored);
    EXPECT_EQ(s.Node_SepFontSize(1), GetParam().read);
}
// Halves go to the even neighbour: 10.5 reads 10 and 11.5 reads 12, and -2.5 reads -2. Rounding
// halves away from zero would give 11, 12 and -3. 9.4 and 9.6 show that other values go to the
// nearest number.
INSTANTIATE_TEST_SUITE_P(Cases, SepFontSize,
                         ::testing::Values(SepCase{10.5f, 10}, SepCase{11.5f, 12}, SepCase{9.0f, 9},
                                           SepCase{9.4f, 9}, SepCase{9.6f, 10}, SepCase{-2.5f, -2}));

TEST(NodeConversions, SepFontSizeLetAndLevelWidening) {
    SuperNodes s;
    s.Add();
    // Setting the whole number also sets the exact size, which then reads 9.0.
    s.SetNode_SepFontSize(1, 9);
    EXPECT_EQ(s.Node_SepFontSize(1), 9);
    EXPECT_EQ(s.GetNodeSepFontSizeExact(1), 9.0f);
    EXPECT_EQ(s.Node_LevelBase1(1), 1);
    // The level base of a first top-level node starts at 1; a negative value is stored as given,
    // without clamping.
    s.SetNode_LevelBase1(1, -3);
    EXPECT_EQ(s.Node_LevelBase1(1), -3);
}

TEST(NodeConversions, CheckStatusOutsideTheListIsStoredAndChangesNothingElse) {
    SuperNodes s;
    s.Add();
    s.Add(xRelationChild, 1);
    // 7 is no check status, so it must not reach the child, which stays at 0.
    s.SetNode_CheckStatus(1, 7);
    EXPECT_EQ(s.Node_CheckStatus(1), 7);
    EXPECT_EQ(s.Node_CheckStatus(2), 0);
    s.SetNode_CheckStatus(1, xChecked); // a value of the list is carried down
    EXPECT_EQ(s.Node_CheckStatus(2), xChecked);
}

// Defaults of a cell of a node added after a control has initialised.
const std::map<std::string, std::string>& CellDefaults() {
    // As in the node table, fields that are not listed are expected to equal a value-initialised
    // field. The divider symbol is the one text that doesn't start empty.
    static const std::map<std::string, std::string> d = {{"ForeColor", "-1"},
                                                         {"CellType", "-1"},
                                                         {"AlignMent", "-1"},
                                                         {"EditType", "-1"},
                                                         {"BackColorBG", "-1"},
                                                         {"WordBreak", "-1"},
                                                         {"FormattedRemarksTextVertAlign", "1"},
                                                         {"SubTextsDividerSymbol", "|"}};
    return d;
}

// Reuses the two nodes of the base fixture. Cell (1, 2) takes the samples while (1, 1) sits beside
// it.
class CellProperties : public NodeProperties {
protected:
    template <class T>
    void CheckCell(const char* name, T (SuperNodes::*get)(int32_t, int32_t) const,
                   void (SuperNodes::*set)(int32_t, int32_t, T), T CellRecord::*field) {
        auto it = CellDefaults().find(name);
        std::string want = it == CellDefaults().end() ? Show(T{}) : it->second;
        EXPECT_EQ(Show((s_.*get)(1, 2)), want) << "default of SubItem_" << name;
        std::shared_ptr<SubItem> other = s_.SubItems(1, 1);
        (s_.*set)(1, 2, Sample<T>());
        EXPECT_EQ((s_.*get)(1, 2), Sample<T>()) << "SubItem_" << name;
        EXPECT_TRUE(s_.SubItems(1, 1)->Record() == other->Record())
            << "SubItem_" << name << " changed a neighbour";
        // The cell object must show what the accessor stored, so both ways reach the same record.
        EXPECT_EQ(s_.SubItems(1, 2)->Record().*field, Sample<T>());
    }
};

TEST_F(CellProperties, EveryPropertyRoundTrips) {
    int tested = 0;
// Works like the node macro: the record field supplies the type and the accessors are found by
// name, here with a row and a column argument.
#define CELL_PLAIN(name)                                                                                     \
    CheckCell<decltype(CellRecord::name)>(#name, &SuperNodes::SubItem_##name,                                \
                                          &SuperNodes::SetSubItem_##name, &CellRecord::name);                \
    ++tested;
#define CELL_RW(name) CELL_PLAIN(name)
#define CELL_INTERNAL(name) CELL_PLAIN(name)
#include "gridlib/nodes/CellProperties.inc"
#undef CELL_RW
#undef CELL_INTERNAL
#undef CELL_PLAIN
    // Has to follow the number of entries in the cell table.
    EXPECT_EQ(tested, 46);
    EXPECT_EQ(s_.Node_CheckStatus(1), 0); // SubItem_Checked does not touch the node
    EXPECT_TRUE(control_->Calls().empty());
}

// Column 0 is the tree column. The text accessors reach its cell, but SubItems gives null for it,
// so callers must test the pointer.
TEST_F(CellProperties, TreeColumnCellIsReachableOnlyThroughTheAccessors) {
    s_.SetSubItem_Text(1, 0, u"tree");
    EXPECT_EQ(s_.SubItem_Text(1, 0), u"tree");
    EXPECT_EQ(s_.SubItems(1, 0), nullptr);
    s_.SetSubItem_ProgressValueByPercent(1, 1, 33.5f);
    // A fractional percentage comes back unrounded.
    EXPECT_EQ(s_.SubItem_ProgressValueByPercent(1, 1), 33.5f);
}

} // namespace
} // namespace tavorin::testing
