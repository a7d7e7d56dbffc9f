// The control's dispatch table: every member of its interface by name and
// dispatch identifier (RamoraInterface.h) and every event (RamoraEvents.h).
//
// A member is bound here to the control's own member of the same name; its
// arguments come as Variants, by-reference arguments are written back into
// them. Every member of the interface is bound; building the table fails on
// one that is not.
#include <map>
#include <stdexcept>

#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/RamoraInterface.h"
#include "gridlib/treegrid/RamoraObjects.h"
#include "platform/base/ErrorInfo.h"

namespace tavorin {

namespace {

using container::DispatchTable;
using container::Object;
using container::Variant;
using Args = std::span<Variant>;

// The downcast has no run-time check, so the object handed to a table entry must be a Ramora. The
// table is given out by Ramora::Members below, which ties it to that class; entries called with
// another Object type would read foreign memory as a control.
Ramora& G(Object& o) {
    return static_cast<Ramora&>(o);
}

// Argument i, or error 450 when the call gave fewer.
Variant& A(Args args, std::size_t i) {
    // With two arguments given, index 2 fails (2 >= 2) and index 1 passes. An empty call already
    // fails at index 0, so bindings that read an argument through here need no count check of
    // their own.
    if (i >= args.size())
        throw base::ErrorInfo(450, u"Wrong number of arguments or invalid property assignment", u"Ramora");
    // The reference points into the caller's argument array and is not a copy. The bindings rely
    // on that: what they later assign to args[i] is what the caller gets back for a by-reference
    // argument.
    return args[i];
}

// Turns argument i into a node store. A missing argument gives error 450 from A, while an argument
// that is present but holds no store gives error 91, so the host can tell the two apart. The
// result is a plain reference and does not keep the store alive.
SuperNodes& NodesArg(Args args, std::size_t i) {
    SuperNodes* nodes = NodesObject::From(A(args, i));
    if (!nodes)
        throw base::ErrorInfo(91, u"Object variable or With block variable not set", u"Ramora");
    return *nodes;
}

// The counterpart of NodesArg for single objects such as a SuperNode or HeaderCell. It returns a
// shared_ptr, so the binding that holds the result keeps the object alive while the control works
// on it, even if the control or an event handler drops its own reference meanwhile. The result is
// non-null, because an empty one raises error 91, so callers dereference it directly.
template <class T>
std::shared_ptr<T> ObjectArg(Args args, std::size_t i) {
    std::shared_ptr<T> object = SharedObject<T>::From(A(args, i));
    if (!object)
        throw base::ErrorInfo(91, u"Object variable or With block variable not set", u"Ramora");
    return object;
}

// A rectangle method's four out values from argument `first` on, read in and written back.
template <class F>
Variant WithRect(Args args, std::size_t first, F&& f) {
    // All four values are read before f runs, for two reasons: f may use them as input, and a call
    // that is too short fails with error 450 before the control does anything. With first = 2 the
    // call needs six arguments, the rectangle being at indexes 2 to 5.
    int32_t x1 = A(args, first).ToLong(), y1 = A(args, first + 1).ToLong();
    int32_t x2 = A(args, first + 2).ToLong(), y2 = A(args, first + 3).ToLong();
    // f works on the four locals. If it throws, the caller's arguments keep their old values,
    // because they are written only after it returns.
    f(x1, y1, x2, y2);
    // Plain indexing is enough here, since the reads above have already proved that first to first
    // + 3 exist.
    args[first] = x1;
    args[first + 1] = y1;
    args[first + 2] = x2;
    args[first + 3] = y2;
    // An empty Variant stands for "no result"; the rectangle itself travels back through the
    // arguments.
    return Variant();
}

// One member of the interface in one of two shapes: a property, with get and perhaps let, or a
// method, with call alone. MakeTable looks at call first, so a binding that filled both shapes
// would be registered as a method and its get and let ignored.
struct Binding {
    DispatchTable::Getter get;
    // Null for a property that the host may only read.
    DispatchTable::Setter let;
    // Non-null exactly for methods; this is the mark by which MakeTable tells them from
    // properties.
    DispatchTable::MethodCall call;
};

using Bindings = std::map<std::u16string, Binding>;

// Makes the map key out of the member's own identifier: RAMORA_U(Refresh) gives u"Refresh". The
// key and the C++ call therefore come from one spelling, and it must equal the Name in
// RamoraMemberTable, or MakeTable will not find the binding.
#define RAMORA_U(name) u## #name

// A property read and written through the control's get and let of that name.
#define BIND_PROP(name)                                                                                      \
    b[RAMORA_U(name)] = {[](Object& o) { return Variant(G(o).name()); },                                     \
                         [](Object& o, const Variant& v) {                                                   \
                             G(o).Set##name(v.As<std::remove_cvref_t<decltype(G(o).name())>>());             \
                         },                                                                                  \
                         nullptr};
// A property without a setter. Use it where the control has no matching Set function, since
// BIND_PROP would not compile there.
#define BIND_GET(name) b[RAMORA_U(name)] = {[](Object& o) { return Variant(G(o).name()); }, nullptr, nullptr};
// A method without arguments and result.
#define BIND_DO(name)                                                                                        \
    b[RAMORA_U(name)] = {nullptr, nullptr, [](Object& o, Args) {                                             \
                             G(o).name();                                                                    \
                             return Variant();                                                               \
                         }};
// A method of one argument and no result.
#define BIND_ONE(name, conversion)                                                                           \
    b[RAMORA_U(name)] = {nullptr, nullptr, [](Object& o, Args a) {                                           \
                             G(o).name(A(a, 0).conversion());                                                \
                             return Variant();                                                               \
                         }};
// The body is taken as variadic arguments because the preprocessor splits at commas that stand
// inside braces but outside parentheses, as in "int32_t first = ..., last = ...;". __VA_ARGS__
// puts the pieces together again. The body sees the control as o and the arguments as a. The
// stated Variant return type lets bodies return a bool, a number or a wrapped object, each
// converted on return.
#define BIND_CALL(name, ...)                                                                                 \
    b[RAMORA_U(name)] = {nullptr, nullptr, [](Object & o, [[maybe_unused]] Args a) -> Variant __VA_ARGS__};

// Binds the plain state properties from the two lists instead of by hand. Each list entry expands
// to one BIND_PROP, so an entry added to a list is bound here without further work, provided that
// the control has a getter of that name and a Set function to go with it.
void BindState(Bindings& b) {
// Of the five fields only the name is used. The type for the setter's conversion is taken from the
// getter's return type with const and reference removed, so a getter returning const Str& makes
// the setter convert the value to Str.
#define PROP(type, name, def, newControl, kind) BIND_PROP(name)
#include "gridlib/treegrid/RamoraProperties.inc"
#undef PROP
// VAR and VAR_LINK are bound alike; whatever sets the two kinds apart elsewhere makes no
// difference to the dispatch table.
#define VAR(type, name, initial) BIND_PROP(name)
#define VAR_LINK(type, name, initial) BIND_PROP(name)
#include "gridlib/treegrid/RamoraVariables.inc"
#undef VAR_LINK
#undef VAR
}

// Properties whose values are objects. They are written out because BIND_PROP cannot serve them:
// the getter has to wrap the control's object in a Variant (Of) and the setter has to unwrap it
// again (From or SharedFrom), often through control functions whose names differ from the
// property's.
void BindObjects(Bindings& b) {
    // The setter makes no null check of its own, unlike NodesArg: whatever SharedFrom yields goes
    // straight to SetMainNodes, and raising error 91 is not done here. The other setters of this
    // group work the same way.
    b[u"MainNodes"] = {[](Object& o) { return NodesObject::Of(G(o).SharedMainNodes()); },
                       [](Object& o, const Variant& v) { G(o).SetMainNodes(NodesObject::SharedFrom(v)); },
                       nullptr};
    b[u"BottomNodes"] = {[](Object& o) { return NodesObject::Of(G(o).SharedBottomNodes()); },
                         [](Object& o, const Variant& v) { G(o).SetBottomNodes(NodesObject::SharedFrom(v)); },
                         nullptr};
    b[u"RightNodes"] = {[](Object& o) { return NodesObject::Of(G(o).SharedRightNodes()); },
                        [](Object& o, const Variant& v) { G(o).SetRightNodes(NodesObject::SharedFrom(v)); },
                        nullptr};
    b[u"SubNodesRegions"] = {
        [](Object& o) { return RegionsObject::Of(G(o).SharedSubNodesRegions(), u"SubNodesRegions"); },
        [](Object& o, const Variant& v) { G(o).SetSubNodesRegions(RegionsObject::From(v)); }, nullptr};
    // The property's setter is LetSimplifiedSubNodes. SetSimplifiedSubNodes is a separate method
    // of the interface, bound in BindSelection, so the two must not be swapped or merged.
    b[u"SimplifiedSubNodes"] = {
        [](Object& o) { return NodesObject::Of(G(o).SimplifiedSubNodes()); },
        [](Object& o, const Variant& v) { G(o).LetSimplifiedSubNodes(NodesObject::From(v)); }, nullptr};
    b[u"Blocks"] = {[](Object& o) { return BlocksObject::Of(G(o).SharedBlocks(), u"Blocks"); },
                    [](Object& o, const Variant& v) { G(o).SetBlocks(BlocksObject::From(v)); }, nullptr};
    b[u"HeaderMouseMovingNodes"] = {
        [](Object& o) { return NodesObject::Of(G(o).HeaderMouseMovingNodes()); },
        [](Object& o, const Variant& v) { G(o).SetHeaderMouseMovingNodes(NodesObject::From(v)); }, nullptr};
    b[u"Listimages"] = {
        [](Object& o) { return ListimagesObject::Of(G(o).SharedListimages(), u"Listimages"); },
        [](Object& o, const Variant& v) { G(o).SetListimages(ListimagesObject::From(v)); }, nullptr};
    BIND_CALL(GetNodesByKeyIndex, { return NodesObject::Of(G(o).GetNodesByKeyIndex(A(a, 0).ToLong())); })
    b[u"SelectedNode"] = {[](Object& o) { return NodeObject::Of(G(o).SelectedNode(), u"SuperNode"); },
                          nullptr, nullptr};
    // Each store pointer is wrapped by itself and the wrappers are returned as one Collection.
    // When the control finds no stores, the host gets an empty Collection and can still loop over
    // it.
    BIND_CALL(GetSubNodeses, {
        std::vector<Variant> stores;
        for (SuperNodes* nodes : G(o).GetSubNodeses(A(a, 0).ToLong(), A(a, 1).ToBoolean()))
            stores.push_back(NodesObject::Of(nodes));
        return container::Collection::Of(std::move(stores));
    })
    b[u"hWnd"] = {[](Object& o) { return container::WindowHandleValue(G(o).hWnd()); }, nullptr, nullptr};
}

// Here the interface decides between property and method, not the C++ signature. GetGridColor,
// GetFactorX and GetFactorY take no arguments, as HeaderColor does, yet they are bound as methods.
// They use BIND_CALL because BIND_DO would throw their result away.
void BindColoursAndSizes(Bindings& b) {
    BIND_GET(HeaderColor)
    BIND_GET(HeaderSepColor)
    BIND_GET(BackColorBK)
    BIND_GET(BorderColor)
    BIND_CALL(GetGridColor, { return G(o).GetGridColor(); })
    BIND_ONE(SetGlobalHeaderColor, ToLong)
    BIND_ONE(SetGlobalFlatMode, ToBoolean)
    BIND_ONE(SetGlobalHighLightMode, ToBoolean)
    BIND_ONE(SetGlobalRowHeight, ToLong)
    BIND_ONE(SetRowHeight, ToLong)
    BIND_ONE(SetHeaderRowHeight, ToLong)
    BIND_CALL(GetSizeXByPixels, { return G(o).GetSizeXByPixels(A(a, 0).ToLong()); })
    BIND_CALL(GetSizeYByPixels, { return G(o).GetSizeYByPixels(A(a, 0).ToLong()); })
    BIND_CALL(GetFactorX, { return G(o).GetFactorX(); })
    BIND_CALL(GetFactorY, { return G(o).GetFactorY(); })
    BIND_ONE(SetScrollSize, ToLong)
    BIND_CALL(GetScrollSizeByPixels, { return G(o).GetScrollSizeByPixels(); })
    BIND_ONE(SetTabMaxWidth, ToLong)
}

// Scroll2End has a by-reference argument of an enum type. The number from the host is cast into a
// local, the control works on that local, and its value after the call is cast back to int32_t and
// stored in a[0], so the host sees any change.
void BindScrollBars(Bindings& b) {
    BIND_GET(MainHorzScrollBarVisible)
    BIND_GET(MainVertScrollBarVisible)
    BIND_ONE(SetMainHorzScrollValue, ToLong)
    BIND_ONE(SetMainVertScrollValue, ToLong)
    BIND_CALL(Scroll2End, {
        auto bar = static_cast<EFSScrollBarConstants>(A(a, 0).ToLong());
        G(o).Scroll2End(bar);
        a[0] = static_cast<int32_t>(bar);
        return Variant();
    })
    BIND_DO(RefreshMainScrollBarStatus)
    BIND_DO(RecalcMainScrollBarLayout)
    BIND_GET(WindowContainerRowsCount)
    BIND_GET(ScreenContainerRowsCount)
    BIND_DO(ActivateByTab)
    BIND_DO(Refresh)
    BIND_DO(Activate)
}

// In-out arguments follow one pattern here: read into a local through A, call the control, then
// store the local back. The read through A comes first because it also proves that the index
// exists for the later a[n] assignment. EnsureColVisible does both: it writes its fourth argument
// back and returns whether it scrolled.
void BindGeometry(Bindings& b) {
    BIND_DO(SetMainNodesFlexibleColWidth)
    BIND_CALL(GetMainNodesExactColWidth,
              { return G(o).GetMainNodesExactColWidth(A(a, 0).ToLong(), A(a, 1).ToLong()); })
    BIND_CALL(GetHeaderRowTop, {
        int32_t y = A(a, 2).ToLong();
        G(o).GetHeaderRowTop(NodesArg(a, 0), A(a, 1).ToLong(), y);
        a[2] = y;
        return Variant();
    })
    BIND_CALL(GetHeaderRowBottom, {
        int32_t y = A(a, 2).ToLong();
        G(o).GetHeaderRowBottom(NodesArg(a, 0), A(a, 1).ToLong(), y);
        a[2] = y;
        return Variant();
    })
    BIND_CALL(GetHeaderCellRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        std::shared_ptr<HeaderCell> cell = ObjectArg<HeaderCell>(a, 1);
        return WithRect(a, 2, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            // The cell is held by the enclosing lambda's shared_ptr, which outlives this inner
            // one, so capturing it by reference and dereferencing it is valid for the whole call.
            G(o).GetHeaderCellRect(nodes, *cell, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetHeaderRangeRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        std::shared_ptr<HeaderRange> range = ObjectArg<HeaderRange>(a, 1);
        return WithRect(a, 2, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            G(o).GetHeaderRangeRect(nodes, *range, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetNodeTextBoxRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        const int32_t node = A(a, 1).ToLong();
        return WithRect(a, 2, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            // The rectangle begins right after the inputs: store at 0, node at 1, out values at 2
            // to 5.
            G(o).GetNodeTextBoxRect(nodes, node, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetSubItemRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        const int32_t row = A(a, 1).ToLong(), col = A(a, 2).ToLong();
        return WithRect(a, 3, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            // Row and column take indexes 1 and 2, which moves the out values to 3 to 6, so the
            // call needs seven arguments. A wrong start index here would overwrite the caller's
            // row or column with a coordinate.
            G(o).GetSubItemRect(nodes, row, col, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        const int32_t node = A(a, 1).ToLong(), col = A(a, 2).ToLong();
        return WithRect(a, 3, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            G(o).GetRect(nodes, node, col, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetNodesBottomRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        return WithRect(a, 1, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            // Only the store comes before the rectangle, hence the start at 1 and five arguments
            // in all.
            G(o).GetNodesBottomRect(nodes, x1, y1, x2, y2);
        });
    })
    BIND_CALL(GetNodesHeaderRect, {
        SuperNodes& nodes = NodesArg(a, 0);
        return WithRect(a, 1, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            G(o).GetNodesHeaderRect(nodes, x1, y1, x2, y2);
        });
    })
    BIND_CALL(EnsureColVisible, {
        int32_t right = A(a, 3).ToLong();
        const bool scrolled =
            G(o).EnsureColVisible(NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToBoolean(), right);
        a[3] = right;
        return scrolled;
    })
}

// FindText takes its flag as an Integer and hands it back as one: any non-zero value counts as
// true, and the write-back is exactly 1 or 0. A host that passes -1 finds 1 there if the control
// leaves the flag set. The found result is kept in a local so that the flag can be stored before
// returning.
void BindSelection(Bindings& b){
    // ClearMultiSelectedArea also writes its key back to the caller, while SetMultiSelectedArea
    // takes its numbers as input only.
    BIND_DO(UpdateSelectedNodePara) BIND_DO(ClearActiveStatus) BIND_DO(ClearHeaderSelectedArea)
        BIND_CALL(SetMultiSelectedArea,
                  {
                      G(o).SetMultiSelectedArea(NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToLong());
                      return Variant();
                  }) BIND_CALL(ClearMultiSelectedArea,
                               {
                                   int32_t key = A(a, 0).ToLong();
                                   G(o).ClearMultiSelectedArea(key);
                                   a[0] = key;
                                   return Variant();
                               })
            BIND_CALL(AddSubNodes,
                      {
                          return NodesObject::Of(G(o).AddSubNodes(A(a, 0).ToLong(), A(a, 1).ToLong(),
                                                                  A(a, 2).ToLong(), A(a, 3).ToLong()));
                      }) BIND_CALL(DeleteSubNodes, { return G(o).DeleteSubNodes(A(a, 0).ToLong()); })
                BIND_CALL(SetSimplifiedSubNodes,
                          {
                              G(o).SetSimplifiedSubNodes(NodesObject::From(A(a, 0)));
                              return Variant();
                          }) BIND_CALL(FindText,
                                       {
                                           bool extract = A(a, 1).ToInteger() != 0;
                                           const bool found = G(o).FindText(A(a, 0).ToString(), extract);
                                           a[1] = static_cast<int16_t>(extract ? 1 : 0);
                                           return found;
                                       })
                    BIND_CALL(NotifyEdittingDone,
                              { return G(o).NotifyEdittingDone(A(a, 0).ToBoolean(), A(a, 1).ToBoolean()); })}

// The in-place editing members.
void BindEditing(Bindings& b) {
    // The three general StartEdit forms differ in how they name the cell: StartEdit takes a node
    // object and a column number, StartEditEx two numbers, StartEditEx2 a number and a text. All
    // need the full seven arguments; with six, index 6 raises error 450. C++ does not fix the
    // order in which call arguments are evaluated, so when several are wrong, which error the host
    // sees is not determined.
    BIND_CALL(StartEdit, {
        return G(o).StartEdit(&NodesArg(a, 0), ObjectArg<SuperNode>(a, 1), A(a, 2).ToLong(), A(a, 3).ToString(),
                              A(a, 4).ToBoolean(), A(a, 5).ToBoolean(), A(a, 6).ToInteger());
    })
    BIND_CALL(StartEditEx, {
        return G(o).StartEditEx(&NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToString(),
                                A(a, 4).ToBoolean(), A(a, 5).ToBoolean(), A(a, 6).ToInteger());
    })
    BIND_CALL(StartEditEx2, {
        return G(o).StartEditEx2(&NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToString(), A(a, 3).ToString(),
                                 A(a, 4).ToBoolean(), A(a, 5).ToBoolean(), A(a, 6).ToInteger());
    })
    BIND_CALL(StartEditTreeTitle, { return G(o).StartEditTreeTitle(&NodesArg(a, 0)); })
    BIND_CALL(StartEditBottomCell, {
        return G(o).StartEditBottomCell(&NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToString(), A(a, 3).ToBoolean(),
                                        A(a, 4).ToBoolean());
    })
    BIND_CALL(ShowEdittingTextBoxDropDownBox, {
        G(o).ShowEdittingTextBoxDropDownBox(A(a, 0).ToString(), A(a, 1).ToString());
        return Variant();
    })
}

// The sheet tabs, the tab area, the border and bar sizes and the margins.
void BindTabs(Bindings& b) {
    // The property SelectedTabKey sets through SetSelectedTabKey, but the interface's method
    // SetSelectedTabKey goes to SetSelectedTabKeyAndNotify, so the two routes must stay separate.
    // The margin methods treat all four numbers as in-out. The attach methods do nothing, and
    // raise no error, when the argument holds no object; a missing argument still gives error 450.
    // The object is held by the shared_ptr in the if statement until the control returns.
    BIND_GET(TabsCount)
    BIND_CALL(AddTab, { return G(o).AddTab(A(a, 0).ToString(), A(a, 1).ToString()); })
    BIND_CALL(InsertTab, { return G(o).InsertTab(A(a, 0).ToString(), A(a, 1).ToString(), A(a, 2).ToLong()); })
    BIND_ONE(DeleteTab, ToLong)
    BIND_DO(DeleteAllTabs)
    BIND_DO(DeleteSeletedTab)
    BIND_CALL(GetTabIndexByTabKey, { return G(o).GetTabIndexByTabKey(A(a, 0).ToString()); })
    BIND_ONE(DeleteTabByTabKey, ToString)
    BIND_ONE(EnsureTabVisible, ToLong)
    BIND_PROP(TabBold)
    BIND_PROP(DrawScrollBarTabBottomLine)
    BIND_PROP(SelectedTabIndex)
    BIND_PROP(SelectedTabKey)
    BIND_GET(SelectedTabTitle)
    BIND_CALL(SetSelectedTabKey, {
        G(o).SetSelectedTabKeyAndNotify(A(a, 0).ToString());
        return Variant();
    })
    BIND_PROP(StartTabIndex)
    BIND_PROP(TabsAreaLength)
    BIND_GET(BorderWidthByTwips)
    BIND_GET(BorderHeihtByTwips)
    BIND_GET(VertScrollWidthByTwips)
    BIND_GET(HorzScrollHeightByTwips)
#define BIND_MARGIN(name)                                                                                    \
    BIND_CALL(name, {                                                                                        \
        int32_t l = A(a, 0).ToLong(), t = A(a, 1).ToLong(), w = A(a, 2).ToLong(), h = A(a, 3).ToLong();      \
        G(o).name(l, t, w, h);                                                                               \
        a[0] = l;                                                                                            \
        a[1] = t;                                                                                            \
        a[2] = w;                                                                                            \
        a[3] = h;                                                                                            \
        return Variant();                                                                                    \
    })
    BIND_MARGIN(GetLeftMaginClient)
    BIND_MARGIN(GetTopMaginClient)
    BIND_MARGIN(GetRightMaginClient)
    BIND_MARGIN(GetBottomMaginClient)
    BIND_MARGIN(GetBottomMaginClientEx)
#undef BIND_MARGIN
#define BIND_ATTACH(name)                                                                                    \
    BIND_CALL(name, {                                                                                        \
        if (std::shared_ptr<Object> obj = A(a, 0).ToObject())                                                \
            G(o).name(*obj);                                                                                 \
        return Variant();                                                                                    \
    })
    BIND_ATTACH(AttachOjb2LeftMargin)
    BIND_ATTACH(AttachOjb2RigthMargin)
    BIND_ATTACH(AttachOjb2TopMargin)
    BIND_ATTACH(AttachOjb2BottomMargin)
    BIND_ATTACH(AttachOjb2BottomMarginEx)
    BIND_ATTACH(AttachOjb)
#undef BIND_ATTACH
}

// The per-tab properties, indexed by the tab's number.
struct IndexedBinding {
    // Takes the index arguments as a writable span, which SelectedNodes needs for handing a key
    // back through its index.
    DispatchTable::IndexedGetter get;
    // Receives the index arguments and the new value apart from each other; null where the
    // property is read-only.
    DispatchTable::IndexedSetter let;
};

// Properties with an index have other function signatures than Binding can hold, so they live in a
// map of their own. MakeTable searches this map first: a name present in both maps gets its
// indexed version.
std::map<std::u16string, IndexedBinding> MakeIndexedBindings() {
    std::map<std::u16string, IndexedBinding> b;
// The conversion applies to the value being set; the index is read as a Long in every case.
// BIND_TAB(TabKey, ToString) gives a getter calling TabKey(i) and a setter calling SetTabKey(i,
// text).
#define BIND_TAB(name, conversion)                                                                           \
    b[RAMORA_U(name)] = {[](Object& o, Args i) { return Variant(G(o).name(A(i, 0).ToLong())); },            \
                         [](Object& o, Args i, const Variant& v) {                                           \
                             G(o).Set##name(A(i, 0).ToLong(), v.conversion());                               \
                         }};
    BIND_TAB(TabKey, ToString)
    BIND_TAB(TabTitle, ToString)
    BIND_TAB(TabPostNote, ToString)
    BIND_TAB(TabToolTipText, ToString)
    BIND_TAB(TabParameter, ToString)
    BIND_TAB(TabTagString, ToString)
    BIND_TAB(TabTagLong, ToLong)
#undef BIND_TAB
    // The selected nodes, with the key of their parent store written back.
    b[u"SelectedNodes"] = {[](Object& o, Args i) {
                               // A local copy, because SelectedNodes may change the key while it
                               // collects the nodes; the changed value goes back to the caller
                               // below.
                               int32_t parentKey = A(i, 0).ToLong();
                               std::vector<Variant> nodes;
                               // Each pointer is moved out of the returned sequence. SelectedNodes
                               // must therefore return a sequence made for this call; if it
                               // returned a reference to one the control keeps, reading the
                               // property would empty the control's own selection.
                               for (std::shared_ptr<SuperNode>& node : G(o).SelectedNodes(parentKey))
                                   nodes.push_back(NodeObject::Of(std::move(node), u"SuperNode"));
                               // Stored after the call, when the key is final. The index is known
                               // to exist from the read at the top.
                               i[0] = parentKey;
                               return container::Collection::Of(std::move(nodes));
                           },
                           nullptr};
    return b;
}

// The region methods.
void BindRegionMethods(Bindings& b) {
    // The conversion named in each line has to suit the parameter of the control's method:
    // ExpandSelectedNodesByAudit takes an Integer, the others a Long. AlignSubNodes is written out
    // because its first argument is a store, which BIND_ONE cannot unwrap.
    BIND_DO(RemoveSelectedNodes)
    BIND_ONE(ExpandSelectedNodesByAudit, ToInteger)
    BIND_ONE(ExpandAll, ToLong)
    BIND_ONE(CollapseAll, ToLong)
    BIND_DO(DeleteAllSubNodes)
    BIND_ONE(AlignAllSubNodes, ToLong)
    BIND_CALL(AlignSubNodes, {
        G(o).AlignSubNodes(NodesArg(a, 0), A(a, 1).ToLong());
        return Variant();
    })
}

// The keyboard, the clipboard, node moves and row navigation.
void BindKeysClipboardAndMoves(Bindings& b) {
    // The last argument of MoveNode, MoveNodes and MoveSelectedNodes is optional, so it is tested
    // by size instead of read through A, which would raise error 450. Left out, the flag is false
    // and the key 0; the key is written back only if the caller gave one. KeyDown and KeyPress
    // store their codes back, so a change made by the control reaches the host.
    // TrimClipboardTextArray is static, hence the unused control.
    BIND_CALL(KeyDown, {
        int16_t KeyCode = A(a, 0).ToInteger(), Shift = A(a, 1).ToInteger();
        G(o).KeyDown(KeyCode, Shift);
        a[0] = KeyCode;
        a[1] = Shift;
        return Variant();
    })
    BIND_CALL(KeyPress, {
        int16_t KeyAscii = A(a, 0).ToInteger();
        G(o).KeyPress(KeyAscii);
        a[0] = KeyAscii;
        return Variant();
    })
    BIND_CALL(Paste, { return G(o).Paste(); })
    BIND_CALL(TrimClipboardTextArray, {
        (void)o;
        Str text = A(a, 0).ToString();
        Ramora::TrimClipboardTextArray(text);
        a[0] = text;
        return Variant();
    })
    BIND_CALL(MoveNode, {
        const auto direction = static_cast<xNodeMoveDirectionConstants>(A(a, 2).ToLong());
        return G(o).MoveNode(NodesArg(a, 0), ObjectArg<SuperNode>(a, 1), direction,
                             a.size() > 3 && a[3].ToBoolean());
    })
    BIND_CALL(MoveNodes, {
        const auto direction = static_cast<xNodeMoveDirectionConstants>(A(a, 3).ToLong());
        return G(o).MoveNodes(NodesArg(a, 0), A(a, 1).ToLong(), A(a, 2).ToLong(), direction,
                              a.size() > 4 && a[4].ToBoolean());
    })
    BIND_CALL(MoveSelectedNodes, {
        int32_t key = a.size() > 1 ? a[1].ToLong() : 0;
        const bool moved = G(o).MoveSelectedNodes(static_cast<xNodeMoveDirectionConstants>(A(a, 0).ToLong()), key);
        if (a.size() > 1)
            a[1] = key;
        return moved;
    })
#define BIND_MOVE(name)                                                                                      \
    BIND_CALL(name, {                                                                                        \
        std::shared_ptr<SuperNode> moved = G(o).name(ObjectArg<SuperNode>(a, 0));                            \
        return NodeObject::Of(moved, u"SuperNode");                       \
    })
    BIND_MOVE(MoveNodeLeft)
    BIND_MOVE(MoveNodeRight)
    BIND_MOVE(MoveNodeUp)
    BIND_MOVE(MoveNodeDown)
#undef BIND_MOVE
    BIND_CALL(GetNodesWindowStartEndNodeIndex, {
        int32_t first = A(a, 1).ToLong(), last = A(a, 2).ToLong();
        G(o).GetNodesWindowStartEndNodeIndex(NodesArg(a, 0), first, last);
        a[1] = first;
        a[2] = last;
        return Variant();
    })
    BIND_CALL(CopySubNodes, {
        G(o).CopySubNodes(NodesArg(a, 0), NodesArg(a, 1));
        return Variant();
    })
}

// The mouse input's public members: the hit test, the selection operations,
// OLE drag and drop and the tool tips.
void BindInput(Bindings& b) {
    // In hitTest and GetNodesPara the first two arguments are input only, and everything from
    // index 2 on is read in and written back. None of the tool tip arguments is optional:
    // ShowToolTips needs all 17, ShowTextToolTips 15 and the other two 11 each. Argument 10 of
    // ShowToolTips and argument 8 of the table and super-cells forms are passed on as Variants
    // without conversion, so the control receives the type the host supplied.
    BIND_CALL(hitTest, {
        int32_t key = A(a, 2).ToLong(), node = A(a, 3).ToLong(), col = A(a, 4).ToLong(), standing = A(a, 5).ToLong();
        G(o).hitTest(A(a, 0).ToLong(), A(a, 1).ToLong(), key, node, col, standing);
        a[2] = key;
        a[3] = node;
        a[4] = col;
        a[5] = standing;
        return Variant();
    })
    BIND_CALL(GetNodesPara, {
        int32_t key = A(a, 2).ToLong(), node = A(a, 3).ToLong(), col = A(a, 4).ToLong(), standing = A(a, 5).ToLong();
        bool bottom = A(a, 6).ToBoolean();
        int32_t header = A(a, 7).ToLong();
        G(o).GetNodesPara(A(a, 0).ToLong(), A(a, 1).ToLong(), key, node, col, standing, bottom, header);
        a[2] = key;
        a[3] = node;
        a[4] = col;
        a[5] = standing;
        a[6] = bottom;
        a[7] = header;
        return Variant();
    })
    BIND_CALL(GetBottomCellRectByTwips, {
        SuperNodes& nodes = NodesArg(a, 0);
        const int32_t cell = A(a, 1).ToLong();
        return WithRect(a, 2, [&](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
            // Store and cell number come first, so the rectangle occupies indexes 2 to 5, as in
            // GetNodeTextBoxRect.
            G(o).GetBottomCellRectByTwips(nodes, cell, x1, y1, x2, y2);
        });
    })
    BIND_CALL(CancelNodeSelectedStatus, { return G(o).CancelNodeSelectedStatus(); })
    BIND_ONE(OffsetMultiSelectedArea, ToLong)
    BIND_DO(OLEDrag)
    BIND_ONE(SetOLEDropMode, ToInteger)
    BIND_CALL(ShowToolTips, {
        G(o).ShowToolTips(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong(), A(a, 4).ToLong(),
                          A(a, 5).ToLong(), static_cast<xToolTipsStyleConstants>(A(a, 6).ToLong()),
                          A(a, 7).ToString(), A(a, 8).ToString(), A(a, 9).ToString(), A(a, 10),
                          A(a, 11).ToLong(), A(a, 12).ToBoolean(), A(a, 13).ToLong(), A(a, 14).ToBoolean(),
                          A(a, 15).ToBoolean(), A(a, 16).ToBoolean());
        return Variant();
    })
    BIND_CALL(ShowTextToolTips, {
        G(o).ShowTextToolTips(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong(),
                              A(a, 4).ToLong(), A(a, 5).ToLong(), A(a, 6).ToString(), A(a, 7).ToString(),
                              A(a, 8).ToString(), A(a, 9).ToLong(), A(a, 10).ToBoolean(), A(a, 11).ToLong(),
                              A(a, 12).ToBoolean(), A(a, 13).ToBoolean(), A(a, 14).ToBoolean());
        return Variant();
    })
    BIND_CALL(ShowTableToolTips, {
        G(o).ShowTableToolTips(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong(),
                               A(a, 4).ToLong(), A(a, 5).ToLong(), A(a, 6).ToString(), A(a, 7).ToString(), A(a, 8),
                               A(a, 9).ToBoolean(), A(a, 10).ToBoolean());
        return Variant();
    })
    BIND_CALL(ShowSuperCellsToolTips, {
        G(o).ShowSuperCellsToolTips(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong(),
                                    A(a, 4).ToLong(), A(a, 5).ToLong(), A(a, 6).ToString(), A(a, 7).ToString(),
                                    A(a, 8), A(a, 9).ToBoolean(), A(a, 10).ToBoolean());
        return Variant();
    })
    BIND_DO(DestroyToolTipsWindow)
}

// Collects the groups into one map. The groups assign with b[name] = ..., so a name bound twice
// raises no error: the later group replaces the earlier one.
Bindings MakeBindings() {
    Bindings b;
    // Stands first so that a binding written by hand in a later group wins over one generated from
    // the lists.
    BindState(b);
    BindObjects(b);
    BindColoursAndSizes(b);
    BindScrollBars(b);
    BindGeometry(b);
    BindSelection(b);
    BindEditing(b);
    BindTabs(b);
    BindRegionMethods(b);
    BindKeysClipboardAndMoves(b);
    BindInput(b);
    return b;
}

// The event is a template argument and not a captured value, so each event gets a plain function
// of its own, all with one signature. That is what allows AddEvents to store their addresses side
// by side in the table. The object must be a Ramora here too.
template <auto Member>
container::Connection Connect(Object& o, container::EventSink sink) {
    return ConnectEventSink(static_cast<Ramora&>(o).Events().*Member, std::move(sink));
}

void AddEvents(DispatchTable& t) {
// The parameter list is not needed for connecting a sink. The identifier is taken from the event
// list itself, unlike those of the members, which MakeTable counts.
#define EV(name, id, parameters) t.EventEntry(u## #name, id, &Connect<&RamoraEvents::name>);
#include "gridlib/treegrid/RamoraEventList.inc"
#undef EV
}

// Joins two sources: RamoraMemberTable gives the names, their order and which properties are
// read-only, and the binding maps give the code. The loop runs over the interface, so the check
// works one way only: a member without code throws, while a binding whose name is not in
// RamoraMemberTable is passed over without notice.
DispatchTable MakeTable() {
    const Bindings bindings = MakeBindings();
    const std::map<std::u16string, IndexedBinding> indexed = MakeIndexedBindings();
    DispatchTable t;
    // A member's identifier is its position in RamoraMemberTable, counted from 1. A row inserted
    // as the third would turn the old 3 into 4 and shift all later ones, breaking any client that
    // has stored the numbers; new members belong at the end.
    container::DISPID id = 0;
    for (const RamoraMemberInfo& m : RamoraMemberTable) {
        // Counted before the lookups and before the continue below, so that indexed properties use
        // up a number as well and the count stays in step with the rows.
        ++id;
        if (auto ix = indexed.find(m.Name); ix != indexed.end()) {
            t.IndexedProperty(m.Name, id, ix->second.get, ix->second.let);
            continue;
        }
        auto it = bindings.find(m.Name);
        // Every member of the interface has its code; a name left out here is a
        // fault of this table, not an answer for the host.
        if (it == bindings.end())
            throw std::logic_error("Ramora member without a binding");
        const Binding& binding = it->second;
        // For properties the interface's kind overrules the binding: BIND_PROP supplies a setter
        // every time, but for a PropertyRead member an empty one is registered in its place. For
        // other kinds the binding's let is passed on, which may itself be null.
        if (binding.call)
            t.Method(m.Name, id, binding.call);
        else
            t.Property(m.Name, id, binding.get,
                       m.Kind == RamoraMemberKind::PropertyRead ? DispatchTable::Setter() : binding.let);
    }
    AddEvents(t);
    return t;
}

} // namespace

// The table holds functions and no state of any one control, so all controls share it, and the
// caller must not delete it.
const container::DispatchTable* Ramora::Members() const {
    // Built on the first call only; the language makes concurrent first calls wait for that one
    // construction. If MakeTable throws, the static counts as not initialised, so the next call
    // builds again and meets the same error.
    static const DispatchTable table = MakeTable();
    return &table;
}

} // namespace tavorin
