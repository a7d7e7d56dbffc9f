// Grid text on arbitrary input: the bulk reader (ImportFromTextStream), the
// line readers (SetTextArray, SetTextArrayEx at any starting position) and
// AddItem, on a store whose columns, column types and split position come from
// the first bytes; the rest is the text (UTF-16, any unit). After each step the
// store keeps every structural rule, and the text its writer makes of it has
// one line per node with as many fields on each, and reads back as many nodes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

using namespace tavorin;
using fuzzsupport::Require;

namespace {

// The store's shape, read from the first bytes.
struct Shape {
    int32_t cols = 0;
    int32_t split = 0;
    std::vector<int32_t> types;
    int32_t begin = 0; // SetTextArrayEx's first position
};

constexpr int32_t kMaxCols = 7;
constexpr int32_t kColTypes = 10; // xColTextStreamString .. xColSwitch

std::size_t ReadShape(std::span<const uint8_t> bytes, Shape& shape) {
    std::size_t at = 0;
    auto next = [&]() -> uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
    shape.cols = next() % (kMaxCols + 1);
    shape.split = next() % (shape.cols + 1);
    for (int32_t c = 0; c < shape.cols; ++c)
        shape.types.push_back(next() % kColTypes);
    shape.begin = static_cast<int8_t>(next()) % (kMaxCols + 4);
    return at;
}

void Lay(SuperNodes& store, const Shape& shape) {
    Require(store.Initialize(4, shape.cols), "a store can be made");
    for (int32_t c = 1; c <= shape.cols; ++c)
        store.SetCol(c, u"c" + base::CStr(static_cast<int64_t>(c)), u"", 900, 0, shape.types[c - 1]);
    store.SetSplittedCols(shape.split);
}

void Check(const SuperNodes& store, GridControlLink& control, const char* step) {
    const ::testing::AssertionResult result = tavorin::testing::CheckStore(store, &control);
    if (!result)
        std::fprintf(stderr, "after %s: %s\n", step, result.message());
    Require(static_cast<bool>(result), "the store keeps its structure");
}

// The writer's text of the whole store: a line a node, the same count of
// fields on every line; read into a store of the same shape it gives as many
// nodes.
void CheckWrittenText(SuperNodes& store, const Shape& shape) {
    const Str text = store.GetNodesRegionTextArray(0, 0, false);
    if (store.Rows() == 0 || (store.Rows() == 1 && store.Cols() == 0))
        return; // one line of one field keeps its line breaks
    const std::vector<Str> lines = base::Split(text, u"\r\n");
    Require(static_cast<int32_t>(lines.size()) == store.Rows(), "the written text has a line a node");
    const auto tabs = [](const Str& line) { return std::count(line.begin(), line.end(), u'\t'); };
    for (const Str& line : lines)
        Require(tabs(line) == tabs(lines[0]), "every written line has the same fields");
    auto other = tavorin::testing::RecordingControl::Create();
    Lay(other->Main(), shape);
    // An empty text is no line at all to the reader.
    const int32_t expected = text.empty() ? 0 : store.Rows();
    Require(other->Main().ImportFromTextStream(text) == expected,
            "the written text reads back as many nodes");
    Check(other->Main(), *other, "reading the written text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Shape shape;
    const std::size_t used = ReadShape({data, size}, shape);
    const Str text = fuzzsupport::Utf16Of(std::span<const uint8_t>(data, size).subspan(used));

    auto control = tavorin::testing::RecordingControl::Create();
    SuperNodes& store = control->Main();
    Lay(store, shape);

    const std::vector<Str> lines = text.empty() ? std::vector<Str>{} : base::Split(text, u"\r\n");
    Require(store.ImportFromTextStream(text) == static_cast<int32_t>(lines.size()) &&
                store.Rows() == static_cast<int32_t>(lines.size()),
            "the bulk reader adds a node a line");
    Check(store, *control, "ImportFromTextStream");

    for (int32_t n = 1; n <= std::min<int32_t>(store.Rows(), 3); ++n) {
        const Str& line = lines[static_cast<std::size_t>(n) - 1];
        store.SetTextArray(n, line);
        Check(store, *control, "SetTextArray");
        store.SetTextArrayEx(n, shape.begin, line);
        Check(store, *control, "SetTextArrayEx");
    }
    const Str item = lines.empty() ? Str{} : lines.back();
    const Str key = lines.size() < 2 ? Str{} : lines.front();
    if (store.AddItem(item, key) > 0)
        Check(store, *control, "AddItem");
    CheckWrittenText(store, shape);
    return 0;
}
