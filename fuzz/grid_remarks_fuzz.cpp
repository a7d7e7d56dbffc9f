// The remark and bottom-element strings of a node store on arbitrary input:
// the input is UTF-16 text whose NUL units separate the pieces (a node's whole
// remark list as a host or a stored layout gives it, the flag asked for, and
// the fields of added remarks and bottom elements). The readers of those lists
// give only whole fields, a remark added alone is found under its flag, the
// bottom descriptions can only widen the fitted tree, and the store keeps its
// structure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Text.h"

using namespace tavorin;
using fuzzsupport::Require;

namespace {

bool HasSeparators(const Str& s) {
    return s.find(u'|') != Str::npos || s.find(u'^') != Str::npos;
}

int16_t SmallNumber(const Str& s) {
    return static_cast<int16_t>(s.empty() ? 0 : s[0] % 5 - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<Str> pieces = base::Split(fuzzsupport::Utf16Of({data, size}), std::u16string_view(u"\0", 1));
    pieces.resize(std::max<std::size_t>(pieces.size(), 6));
    const Str& list = pieces[0];
    const Str& flag = pieces[1];
    const Str& remark = pieces[2];
    const Str& remarkFlag = pieces[3];
    const Str& description = pieces[4];
    const Str& bottomRemarks = pieces[5];

    auto control = tavorin::testing::RecordingControl::Create();
    SuperNodes& store = control->Main();
    Require(store.Initialize(4, 2), "a store can be made");
    store.SetCol(1, u"a", u"", 900);
    store.SetCol(2, u"b", u"", 900);
    store.Add(xRelationLast, 0, u"", u"first");
    store.Add(xRelationLast, 0, u"", u"second");

    store.SetNode_FormattedRemarksText(1, list);
    const Str found = store.GetRemarkString(1, flag);
    Require(!HasSeparators(found), "a remark read from a list is one whole field");
    store.AddNodeFormattedRemark(1, remark, SmallNumber(flag), remarkFlag, SmallNumber(remark));

    store.AddNodeFormattedRemark(2, remark, SmallNumber(flag), remarkFlag);
    if (!HasSeparators(remark) && !HasSeparators(remarkFlag))
        Require(store.GetRemarkString(2, remarkFlag) == remark,
                "a remark added alone is found under its flag");
    store.AddSubitemFormattedRemark(1, 1 + static_cast<int32_t>(size % 3), remark, remarkFlag,
                                    SmallNumber(list));

    store.AddNodeBottomElement(1, 0, 1200, description, bottomRemarks, SmallNumber(description));
    store.AddNodeBottomElement(2, 60, 900, bottomRemarks, description, 1);
    store.AddNodeBottomElement(2, 0, 300, description, list, 0);
    const int32_t withoutDescriptions = store.SetTreeFitableWidth(false, false);
    const int32_t withDescriptions = store.SetTreeFitableWidth(true, false);
    Require(withDescriptions >= withoutDescriptions, "bottom descriptions only widen the fitted tree");
    store.SetNodeBottomComment(2, description);
    store.ClearNodeBottomElements(1);

    const ::testing::AssertionResult result = tavorin::testing::CheckStore(store, control.get());
    if (!result)
        std::fprintf(stderr, "%s\n", result.message());
    Require(static_cast<bool>(result), "the store keeps its structure");
    return 0;
}
