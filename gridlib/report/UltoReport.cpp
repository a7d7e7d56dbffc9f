// The report page control's life (the container's events), its persisted
// properties, the document it holds and its members reached by name.
#include "gridlib/report/UltoReport.h"

#include <type_traits>
#include <utility>

#include "gridlib/pad/UltoPadEvents.h"
#include "gridlib/services/ErrorBox.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/container/StdFont.h"
#include "platform/controls/UiService.h"

namespace tavorin {

namespace {

// Both sizes are in twips, 1440 to the inch, so 1200 comes to 80 pixels at 96 dots per inch.
// UserControl_Resize compares them with ScaleWidth and ScaleHeight and passes them to Size.
constexpr double MinimumWidth = 1200, MinimumHeight = 1200;
// The strip kept free for the ruler along the left and the top. SetShowPageRuler puts it into both
// ruler offsets, or 0 when the ruler is hidden.
constexpr float RulerBand = 300;

} // namespace

// The start values that need the container, such as the scale factors and the font's charset, are
// not set here but in UserControl_Initialize.
UltoReport::UltoReport() = default;

// The ordered shutdown of the hook, the scroll bars and the connections is done in
// UserControl_Terminate, not here.
UltoReport::~UltoReport() = default;

// --- Initialize, InitProperties ----------------------------------------------------------------------

void UltoReport::UserControl_Initialize() {
    // One twip is converted to get a factor: at 96 dots per inch it is 1/15 pixel, about 0.0667.
    // StartRunTime divides by both factors, so they have to be set before it runs.
    pixelsPerTwipX_ = static_cast<float>(ScaleX(1, container::vbTwips, container::vbPixels));
    pixelsPerTwipY_ = static_cast<float>(ScaleY(1, container::vbTwips, container::vbPixels));
    // Without a font the charset field keeps the value it had.
    if (auto font = Font())
        fontCharset_ = static_cast<BYTE>(font->Charset());
    // Page and region are counted from 0, so 0 would already mean the first one; -1 stands for
    // none. The mouse-down row and column start out the same way.
    activePage_ = -1;
    activeRegion_ = -1;
    activeMouseDownRow_ = -1;
    activeMouseDownCol_ = -1;
    // All three bytes are equal, so this is the same light grey in either byte order.
    dragLineColor_ = 0xE1E1E1;
}

// The container calls this for a newly placed control and UserControl_ReadProperties for a stored
// one. The values set here have to agree with the defaults there, or a control would change once
// it is saved and loaded again.
void UltoReport::UserControl_InitProperties() {
    zoom_ = 1.0f;
    canDragRuler_ = true;
    drawFocusRegion_ = true;
    // Goes through the setter because the enabled state is kept by the base control, not by a
    // field of this class.
    SetEnabled(true);
    toolTipsWindowMaxWidth_ = 398;
    displayToolTipWindow_ = true;
    drawPageMargin_ = true;
    drawBasePageIndex_ = true;
    waterMarkEscapement_ = 300;
    // Only the field is set, since the bars do not exist yet; StartRunTime hands the value to them
    // at its end.
    scrollBarMinMaxButtonStyle_ = xScrollBarMinMaxButtonBoth;
    // A control placed without stored properties still needs its hook and
    // bars at run time: input and scrolling use both.
    if (Ambient().UserMode())
        StartRunTime();
}

// --- ReadProperties and WriteProperties ---------------------------------------------------------------

void UltoReport::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // One block covers all the reading. If a property fails, the ones before it keep their loaded
    // values, those after it keep what they had, and the run-time start is not reached; the user
    // gets a message box and the container sees no exception.
    try {
        mdlThemeColor::RecalcThemeColors();
        // Name and default have to match the line for the same property in
        // UserControl_WriteProperties, because a property that held its default is not in the bag
        // and comes back only through the default given here.
        zoom_ = PropBag.ReadProperty(u"Zoom", 1.0f);
        drawAllLinesWhenMultiLine_ = PropBag.ReadProperty(u"DrawAllLinesWhenMultiLine", false);
        drawEndEllipsisWhenSingleLine_ = PropBag.ReadProperty(u"DrawEndEllipsisWhenSingleLine", false);
        waterMarkString_ = PropBag.ReadProperty(u"WaterMarkString", std::u16string());
        // The setter is needed here: it also sets the two ruler offsets, which would otherwise not
        // fit the loaded flag.
        SetShowPageRuler(PropBag.ReadProperty(u"ShowPageRuler", false));
        canDragRuler_ = PropBag.ReadProperty(u"CanDragRuler", true);
        drawFocusRegion_ = PropBag.ReadProperty(u"DrawFocusRegion", true);
        editable_ = PropBag.ReadProperty(u"Editable", false);
        SetEnabled(PropBag.ReadProperty(u"Enabled", true));
        toolTipsWindowMaxWidth_ = PropBag.ReadProperty(u"ToolTipsWindowMaxWidth", int32_t{398});
        displayToolTipWindow_ = PropBag.ReadProperty(u"DisplayToolTipWindow", true);
        drawPageMargin_ = PropBag.ReadProperty(u"DrawPageMargin", true);
        drawBasePageIndex_ = PropBag.ReadProperty(u"DrawBasePageIndex", true);
        // Loaded through the setter so that the mouse cursor follows the stored style. The number
        // is cast unchecked; a style without a cursor of its own gets the default pointer.
        SetPageBrowseStyle(
            static_cast<xRptPageBrowseStyleContants>(PropBag.ReadProperty(u"PageBrowseStyle", int32_t{0})));
        shrinkToFit_ = PropBag.ReadProperty(u"ShrinkToFit", false);
        waterMarkEscapement_ = PropBag.ReadProperty(u"WaterMarkEscapement", int32_t{300});
        pageDataSource_ =
            static_cast<xRptPageDataSourceContants>(PropBag.ReadProperty(u"PageDataSource", int32_t{0}));
        // This one is stored as a 16-bit number, while the other enumerations are stored with 32
        // bits. UserControl_WriteProperties uses the same width.
        SetBindingPosition(static_cast<xRptPageBindingPositionContants>(
            PropBag.ReadProperty(u"BindingPosition", int16_t{0})));
        // Stored straight into the field; StartRunTime passes it through the setter once there are
        // bars to change.
        scrollBarMinMaxButtonStyle_ = static_cast<xScrollBarMinMaxButtonConstants>(
            PropBag.ReadProperty(u"ScrollBarMinMaxButtonStyle", int32_t{3}));
        // At design time the work ends here, so the hook, the scroll bars and the input
        // connections stay absent. Code that also runs at design time has to allow for a null
        // scrollBars_.
        if (!Ambient().UserMode())
            return;
        StartRunTime();
    } catch (const base::ErrorInfo& e) {
        // An ErrorInfo brings its own number, description and source, and these are shown
        // unchanged.
        ShowError(u"部件发生异常！", u"Errer Code:UserControl_ReadProperties", e.Number(), e.Description(),
                  e.Source());
    } catch (const std::exception& e) {
        // A standard exception has no error number or source, so the fixed number 5 and the class
        // name are shown with its text, which is converted from UTF-8.
        ShowError(u"部件发生异常！", u"Errer Code:UserControl_ReadProperties", 5, base::Utf8ToUtf16(e.what()),
                  u"UltoReport");
    }
}

// Brings up what the control needs at run time; both callers check UserMode first. The hook, the
// bars and the input connections are each made only if absent, so a second call does not double
// them. MakeEditors and the button style run on every call.
void UltoReport::StartRunTime() {
    // The messages are attached before the hook starts. UserControl_Terminate undoes this with
    // EndHook before it lets the object go.
    if (!m_cMT) {
        m_cMT = cHookClass::Create();
        m_cMT->AttachMessages(*this, HWND{}, false);
        m_cMT->StartHook();
    }
    if (!scrollBars_) {
        scrollBars_ = std::make_unique<SuperScrollBars>();
        // The bars are created on the control's own window, so the window handle has to exist by
        // now.
        scrollBars_->Create(hWnd());
        scrollBars_->SetRefuseMouseWheelMsg(false);
        // One small step is 6 pixels, converted to twips: at 96 dots per inch 6 / 0.0667 gives 90.
        // The two axes are worked out separately because their resolutions can differ.
        scrollBars_->SetSmallChange(efsHorizontal, base::CLng(6 / pixelsPerTwipX_));
        scrollBars_->SetSmallChange(efsVertical, base::CLng(6 / pixelsPerTwipY_));
    }
    // The empty list serves as the sign that input is not connected yet, so no separate flag is
    // kept. Connecting twice would run the handlers twice for one input.
    if (connections_.empty())
        ConnectInput();
    MakeEditors();
    // Passes the field through its own setter, which is what carries the style to the bars. It has
    // to come after they are created, since the setter leaves early without them.
    SetScrollBarMinMaxButtonStyle(scrollBarMinMaxButtonStyle_);
}

// A value equal to its default is left out of the bag. Changing a default here or in
// UserControl_ReadProperties alone would alter saved controls: one saved with a zoom of 1.0 stores
// nothing, and would load as 2.0 if only the reading default became 2.0.
void UltoReport::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Zoom", zoom_, 1.0f);
    PropBag.WriteProperty(u"DrawAllLinesWhenMultiLine", drawAllLinesWhenMultiLine_, false);
    PropBag.WriteProperty(u"DrawEndEllipsisWhenSingleLine", drawEndEllipsisWhenSingleLine_, false);
    PropBag.WriteProperty(u"WaterMarkString", waterMarkString_, std::u16string());
    PropBag.WriteProperty(u"ShowPageRuler", showPageRuler_, false);
    PropBag.WriteProperty(u"CanDragRuler", canDragRuler_, true);
    PropBag.WriteProperty(u"DrawFocusRegion", drawFocusRegion_, true);
    PropBag.WriteProperty(u"Editable", editable_, false);
    // Read through the accessor because the base control holds this state.
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"ToolTipsWindowMaxWidth", toolTipsWindowMaxWidth_, int32_t{398});
    PropBag.WriteProperty(u"DisplayToolTipWindow", displayToolTipWindow_, true);
    PropBag.WriteProperty(u"DrawPageMargin", drawPageMargin_, true);
    PropBag.WriteProperty(u"DrawBasePageIndex", drawBasePageIndex_, true);
    PropBag.WriteProperty(u"PageBrowseStyle", static_cast<int32_t>(pageBrowseStyle_), int32_t{0});
    PropBag.WriteProperty(u"ShrinkToFit", shrinkToFit_, false);
    PropBag.WriteProperty(u"WaterMarkEscapement", waterMarkEscapement_, int32_t{300});
    PropBag.WriteProperty(u"PageDataSource", static_cast<int32_t>(pageDataSource_), int32_t{0});
    PropBag.WriteProperty(u"BindingPosition", static_cast<int16_t>(BindingPosition()), int16_t{0});
    PropBag.WriteProperty(u"ScrollBarMinMaxButtonStyle", static_cast<int32_t>(scrollBarMinMaxButtonStyle_),
                          int32_t{3});
}

// --- Resize, Paint, Terminate ---------------------------------------------------------------------------

void UltoReport::UserControl_Resize() {
    // One minimum for both sides: 1200 twips.
    if (ScaleWidth() < MinimumWidth)
        Size(MinimumWidth, ScaleHeight());
    // Measured again after the width was corrected, so the new width is kept. A control of 800 by
    // 900 first becomes 1200 by 900 and then 1200 by 1200.
    if (ScaleHeight() < MinimumHeight)
        Size(ScaleWidth(), MinimumHeight);
    // A resize can arrive before StartRunTime has made the bars, so the pointer is tested before
    // it is used. At design time only the minimum size is enforced.
    if (!Ambient().UserMode() || !scrollBars_ || !scrollBars_->CanBeUsed())
        return;
    scrollBars_->AttachToParent(1, 0, 1, 1);
    NotifyEdittingDone(false);
    // Calls the paint handler directly, so the new size is drawn without waiting for a paint
    // event, and errors in drawing are caught there.
    UserControl_Paint();
}

// Chooses between three cases: nothing while the container reports its user interface as dead, a
// plain back colour at design time, and the full report at run time when there is a window.
void UltoReport::UserControl_Paint() {
    if (Ambient().UIDead())
        return;
    if (!Ambient().UserMode()) {
        // Setting the back colour repaints: only a change is set.
        const auto back = static_cast<OLE_COLOR>(mdlThemeColor::GlobalDarkColor);
        // The paint caused by setting the colour comes back here, finds the colours equal and
        // stops. Without the comparison each paint would start another.
        if (BackColor() != back)
            SetBackColor(back);
        return;
    }
    if (!hWnd())
        return;
    // Errors from drawing end in a message box here, so they do not pass into the container or
    // into UserControl_Resize, which also calls this handler.
    try {
        RedrawControl(true);
    } catch (const base::ErrorInfo& e) {
        ShowError(u"绘制部件时发生异常！", u"Errer Code:UserControl_Paint", e.Number(), e.Description(),
                  e.Source());
    } catch (const std::exception& e) {
        ShowError(u"绘制部件时发生异常！", u"Errer Code:UserControl_Paint", 5, base::Utf8ToUtf16(e.what()),
                  u"UltoReport");
    }
}

// Shared by the handlers that catch exceptions. The callers give the first line before the title,
// while ShowErrorBox takes the title first, so the two change places here. The control's window is
// passed along with them.
void UltoReport::ShowError(std::u16string_view firstLine, std::u16string_view title, int32_t number,
                           std::u16string_view description, std::u16string_view source) {
    ShowErrorBox(hWnd(), title, firstLine, number, description, source);
}

// Takes down what StartRunTime and later use have built. The mouse hook, the tooltip and the
// connections go first, so that no input handler is still connected when the document and the
// scroll bars are released.
void UltoReport::UserControl_Terminate() {
    StopReportMouseHook();
    HideCellToolTip();
    editorConnections_.clear();
    connections_.clear();
    // Gives up only the control's share. A PagesObject still held by a host keeps the document
    // alive.
    pages_.reset();
    // The bars and the hook exist only after StartRunTime, so a design-time control skips both
    // blocks. Each is shut down by its own call before its pointer is cleared.
    if (scrollBars_) {
        scrollBars_->Delete();
        scrollBars_.reset();
    }
    if (m_cMT) {
        m_cMT->EndHook();
        m_cMT.reset();
    }
}

// --- properties with effects ------------------------------------------------------------------------------

RPTPages& UltoReport::Pages() {
    // The document is made at first use, so a caller gets a valid reference even if no document
    // was ever assigned. The reference holds only while the control keeps this document; code that
    // needs it longer should hold a share.
    if (!pages_)
        pages_ = std::make_shared<RPTPages>();
    return *pages_;
}

// The flag and the two offsets change together here. Setting the flag alone would leave the page
// placed for the previous ruler state.
void UltoReport::SetShowPageRuler(bool value) {
    showPageRuler_ = value;
    rulerOffsetX_ = value ? RulerBand : 0;
    rulerOffsetY_ = value ? RulerBand : 0;
}

// Hides the base class's method of the same name: the base keeps the state, and the notice tells
// the container that the stored value has changed.
void UltoReport::SetEnabled(bool value) {
    container::UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

// The value is kept even if it matches no branch below; such a style behaves like the plain one
// and gets the default pointer.
void UltoReport::SetPageBrowseStyle(xRptPageBrowseStyleContants value) {
    pageBrowseStyle_ = value;
    // The library's open hand (102) or plain magnifier (106).
    if (value == xPageBrowseHandMove) {
        SetBrowseCursor(102);
    } else if (value == xPageBrowseMouseClickZoom) {
        SetBrowseCursor(106);
    } else {
        // The custom picture is cleared as well as the pointer kind, so that no hand or magnifier
        // is left over from an earlier style.
        SetMouseIcon(nullptr);
        SetMousePointer(container::vbDefault);
    }
    PropertyChanged(u"PageBrowseStyle");
}

// The value is kept and reported before the test for bars, so a style chosen at design time is not
// lost. StartRunTime calls this again when the bars exist.
void UltoReport::SetScrollBarMinMaxButtonStyle(xScrollBarMinMaxButtonConstants value) {
    scrollBarMinMaxButtonStyle_ = value;
    PropertyChanged(u"ScrollBarMinMaxButtonStyle");
    // Another value is kept and changes no bar.
    if (!scrollBars_ || value < xScrollBarMinMaxButtonNone || value > xScrollBarMinMaxButtonBoth)
        return;
    // Each bar is told yes or no explicitly, so changing from both to horizontal turns the
    // vertical buttons off: the horizontal test gives true, the vertical one false.
    scrollBars_->SetShowMinMaxArrow(efsHorizontal, value == xScrollBarMinMaxButtonHorz ||
                                                       value == xScrollBarMinMaxButtonBoth);
    scrollBars_->SetShowMinMaxArrow(efsVertical, value == xScrollBarMinMaxButtonVert ||
                                                     value == xScrollBarMinMaxButtonBoth);
}

// The whole scale width as a float; neither the ruler band nor a scroll bar is taken off.
float UltoReport::InnerWidth() const {
    return static_cast<float>(ScaleWidth());
}

float UltoReport::InnerHeight() const {
    return static_cast<float>(ScaleHeight());
}

// --- members and events by name
// ------------------------------------------------------------------------------

namespace {

using container::DispatchTable;
using container::Object;
using container::Variant;

// The cast is not checked at run time, so the object has to be an UltoReport. That holds because
// UltoReport::Members is what gives out the table whose entries use it.
UltoReport& R(Object& o) {
    return static_cast<UltoReport&>(o);
}

// The report document as a late-bound object, shared with the control.
class PagesObject : public Object {
public:
    // Takes a share of the document, which therefore lives until both the control and the last
    // wrapper have let go.
    explicit PagesObject(std::shared_ptr<RPTPages> pages) : pages_(std::move(pages)) {}
    std::u16string TypeName() const override { return u"RPTPages"; }
    const std::shared_ptr<RPTPages>& Get() const { return pages_; }

    // A missing document becomes an object value holding nothing, not an empty Variant. Each call
    // makes a new wrapper, so two reads of the same document give different objects; compare what
    // Get returns instead.
    static Variant Of(std::shared_ptr<RPTPages> pages) {
        if (!pages)
            return Variant(std::shared_ptr<Object>());
        return Variant(std::shared_ptr<Object>(std::make_shared<PagesObject>(std::move(pages))));
    }
    // Null for Nothing; error 13 for another value.
    static std::shared_ptr<RPTPages> From(const Variant& v) {
        std::shared_ptr<Object> object = v.ToObject();
        if (!object)
            return nullptr;
        auto* pages = dynamic_cast<PagesObject*>(object.get());
        if (!pages)
            throw base::ErrorInfo(13, u"Type mismatch", u"UltoReport");
        // The returned pointer is a share of its own, so the document stays valid after the
        // wrapper is gone.
        return pages->Get();
    }

private:
    std::shared_ptr<RPTPages> pages_;
};

// Takes a device context out of a late-bound argument. Anything but a handle object, a plain
// number included, gives a null handle and no error.
HDC DcOf(const Variant& v) {
    if (!v.IsObject())
        return HDC{};
    // The cast yields null for an object of another type and for Nothing, so the next line covers
    // both.
    auto* handle = dynamic_cast<container::HandleObject*>(v.ToObject().get());
    return handle ? HDC{handle->Value()} : HDC{};
}

// The counterpart of DcOf: wraps the raw handle in an object that DcOf can read back.
Variant DcValue(HDC dc) {
    return Variant(std::shared_ptr<Object>(std::make_shared<container::HandleObject>(dc.value)));
}

// A list of texts handed back through a by-reference argument.
Variant TextsValue(const std::vector<std::u16string>& texts) {
    // Makes one Variant for each text and keeps their order.
    std::vector<Variant> items(texts.begin(), texts.end());
    return container::Collection::Of(std::move(items));
}

// Registers a property that can be read and written, from a getter and a setter. The value type
// comes from the getter's return type without const and reference, so a getter returning a const
// string reference has its setter fed from As of a plain string. The enumerations are registered
// by hand below because they travel as integers.
template <class Getter, class Setter>
void Prop(DispatchTable& t, const char16_t* name, container::DISPID id, Getter get, Setter set) {
    using Value = std::remove_cvref_t<decltype((std::declval<UltoReport&>().*get)())>;
    // The member pointers are captured by value, since the entries outlive this call.
    t.Property(
        name, id, [get](Object& o) { return Variant((R(o).*get)()); },
        [set](Object& o, const Variant& v) { (R(o).*set)(v.As<Value>()); });
}

// Builds the list of members that hosts reach by name or id. Ids come from the order of
// registration: Zoom is 1, DrawAllLinesWhenMultiLine 2, and so on. An entry put in the middle
// would shift every later id and break hosts that keep them, so a new member belongs after the
// last one, before the events.
DispatchTable MakeTable() {
    DispatchTable t;
    container::DISPID id = 0;
    Prop(t, u"Zoom", ++id, &UltoReport::Zoom, &UltoReport::SetZoom);
    Prop(t, u"DrawAllLinesWhenMultiLine", ++id, &UltoReport::DrawAllLinesWhenMultiLine,
         &UltoReport::SetDrawAllLinesWhenMultiLine);
    Prop(t, u"DrawEndEllipsisWhenSingleLine", ++id, &UltoReport::DrawEndEllipsisWhenSingleLine,
         &UltoReport::SetDrawEndEllipsisWhenSingleLine);
    Prop(t, u"WaterMarkString", ++id, &UltoReport::WaterMarkString, &UltoReport::SetWaterMarkString);
    Prop(t, u"WaterMarkEscapement", ++id, &UltoReport::WaterMarkEscapement,
         &UltoReport::SetWaterMarkEscapement);
    Prop(t, u"CanDragRuler", ++id, &UltoReport::CanDragRuler, &UltoReport::SetCanDragRuler);
    Prop(t, u"DrawFocusRegion", ++id, &UltoReport::DrawFocusRegion, &UltoReport::SetDrawFocusRegion);
    Prop(t, u"Editable", ++id, &UltoReport::Editable, &UltoReport::SetEditable);
    Prop(t, u"ToolTipsWindowMaxWidth", ++id, &UltoReport::ToolTipsWindowMaxWidth,
         &UltoReport::SetToolTipsWindowMaxWidth);
    Prop(t, u"DisplayToolTipWindow", ++id, &UltoReport::DisplayToolTipWindow,
         &UltoReport::SetDisplayToolTipWindow);
    Prop(t, u"ShrinkToFit", ++id, &UltoReport::ShrinkToFit, &UltoReport::SetShrinkToFit);
    Prop(t, u"DrawPageMargin", ++id, &UltoReport::DrawPageMargin, &UltoReport::SetDrawPageMargin);
    Prop(t, u"DrawBasePageIndex", ++id, &UltoReport::DrawBasePageIndex, &UltoReport::SetDrawBasePageIndex);
    Prop(t, u"ActivePageIndexBase0", ++id, &UltoReport::ActivePageIndexBase0,
         &UltoReport::SetActivePageIndexBase0);
    Prop(t, u"ActiveRegionIndexBase0", ++id, &UltoReport::ActiveRegionIndexBase0,
         &UltoReport::SetActiveRegionIndexBase0);
    Prop(t, u"ActiveFromRow", ++id, &UltoReport::ActiveFromRow, &UltoReport::SetActiveFromRow);
    Prop(t, u"ActiveToRow", ++id, &UltoReport::ActiveToRow, &UltoReport::SetActiveToRow);
    Prop(t, u"ActiveFromCol", ++id, &UltoReport::ActiveFromCol, &UltoReport::SetActiveFromCol);
    Prop(t, u"ActiveToCol", ++id, &UltoReport::ActiveToCol, &UltoReport::SetActiveToCol);
    // This and the next three are registered without a setter, so a host can only read them.
    t.Property(u"ActiveMouseDownRow", ++id, [](Object& o) { return Variant(R(o).ActiveMouseDownRow()); });
    t.Property(u"ActiveMouseDownCol", ++id, [](Object& o) { return Variant(R(o).ActiveMouseDownCol()); });
    t.Property(u"ActiveMouseUpRow", ++id, [](Object& o) { return Variant(R(o).ActiveMouseUpRow()); });
    t.Property(u"ActiveMouseUpCol", ++id, [](Object& o) { return Variant(R(o).ActiveMouseUpCol()); });
    Prop(t, u"ShowPageRuler", ++id, &UltoReport::ShowPageRuler, &UltoReport::SetShowPageRuler);
    t.Property(
        u"Enabled", ++id, [](Object& o) { return Variant(R(o).Enabled()); },
        [](Object& o, const Variant& v) { R(o).SetEnabled(v.ToBoolean()); });
    t.Property(
        u"PageDataSource", ++id,
        [](Object& o) { return Variant(static_cast<int32_t>(R(o).PageDataSource())); },
        [](Object& o, const Variant& v) {
            // The number is cast without a range check, as for the enumerations that follow, so
            // the setter may get a value outside the enumeration.
            R(o).SetPageDataSource(static_cast<xRptPageDataSourceContants>(v.ToLong()));
        });
    t.Property(
        u"PageBrowseStyle", ++id,
        [](Object& o) { return Variant(static_cast<int32_t>(R(o).PageBrowseStyle())); },
        [](Object& o, const Variant& v) {
            R(o).SetPageBrowseStyle(static_cast<xRptPageBrowseStyleContants>(v.ToLong()));
        });
    t.Property(
        u"BindingPosition", ++id,
        [](Object& o) { return Variant(static_cast<int16_t>(R(o).BindingPosition())); },
        [](Object& o, const Variant& v) {
            // Read back as a 16-bit number, as it is stored in the property bag, but accepted here
            // as a Long.
            R(o).SetBindingPosition(static_cast<xRptPageBindingPositionContants>(v.ToLong()));
        });
    t.Property(
        u"ScrollBarMinMaxButtonStyle", ++id,
        [](Object& o) { return Variant(static_cast<int32_t>(R(o).ScrollBarMinMaxButtonStyle())); },
        [](Object& o, const Variant& v) {
            // A number outside the known styles is kept by the setter and leaves the bars as they
            // are.
            R(o).SetScrollBarMinMaxButtonStyle(static_cast<xScrollBarMinMaxButtonConstants>(v.ToLong()));
        });
    t.Method(u"Refresh", ++id, [](Object& o, std::span<Variant>) {
        R(o).Refresh();
        return Variant();
    });
    t.Method(u"SelectAll", ++id, [](Object& o, std::span<Variant>) {
        R(o).SelectAll();
        return Variant();
    });
    t.Method(u"GetCellRect", ++id, [](Object& o, std::span<Variant> a) {
        // Four inputs are followed by four outputs. A shorter call does nothing, because the
        // elements 4 to 7 are written below without another test.
        if (a.size() < 8)
            return Variant();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        R(o).GetCellRect(a[0].ToLong(), a[1].ToLong(), a[2].ToLong(), a[3].ToLong(), x1, y1, x2, y2);
        // Writing into the span is what returns the rectangle to the caller; the method's own
        // result stays empty.
        a[4] = Variant(x1);
        a[5] = Variant(y1);
        a[6] = Variant(x2);
        a[7] = Variant(y2);
        return Variant();
    });
    t.Method(u"EnsurePageVisible", ++id, [](Object& o, std::span<Variant> a) {
        if (!a.empty())
            R(o).EnsurePageVisible(a[0].ToLong());
        return Variant();
    });
    t.Method(u"HaveActiveCells", ++id,
             [](Object& o, std::span<Variant>) { return Variant(R(o).HaveActiveCells()); });
    t.Method(u"RefreshScrollBarStatus", ++id, [](Object& o, std::span<Variant>) {
        R(o).RefreshScrollBarStatus();
        return Variant();
    });
    // The commands without arguments.
    using Command = void (UltoReport::*)();
    // These share one signature and so can be registered in a loop. The order of the rows fixes
    // their ids, from 36 for DisMerge to 48 for ClearActiveArea; a row added here would shift
    // Merge, which follows with 49.
    const std::pair<const char16_t*, Command> commands[] = {
        {u"DisMerge", &UltoReport::DisMerge},
        {u"ZoomFitHeight", &UltoReport::ZoomFitHeight},
        {u"ZoomFitWidth", &UltoReport::ZoomFitWidth},
        {u"ZoomFitPage", &UltoReport::ZoomFitPage},
        {u"ScrollPageDn", &UltoReport::ScrollPageDn},
        {u"ScrollPageUp", &UltoReport::ScrollPageUp},
        {u"ScrollHome", &UltoReport::ScrollHome},
        {u"ScrollEnd", &UltoReport::ScrollEnd},
        {u"InsertCols", &UltoReport::InsertCols},
        {u"InsertRows", &UltoReport::InsertRows},
        {u"DeleteCols", &UltoReport::DeleteCols},
        {u"DeleteRows", &UltoReport::DeleteRows},
        {u"ClearActiveArea", &UltoReport::ClearActiveArea},
    };
    for (const auto& entry : commands) {
        // Copied out so that the lambda can hold it by value. The array is gone when this function
        // returns, and a reference into it would dangle.
        const auto command = entry.second;
        t.Method(entry.first, ++id, [command](Object& o, std::span<Variant>) {
            (R(o).*command)();
            return Variant();
        });
    }
    // Gives an empty Variant for an argument the caller left out, so the conversion decides what
    // it becomes. It returns a copy, so methods that hand something back have to write to the span
    // itself.
    auto arg = [](std::span<Variant> a, std::size_t i) { return i < a.size() ? a[i] : Variant(); };
    t.Method(u"Merge", ++id, [](Object& o, std::span<Variant>) { return Variant(R(o).Merge()); });
    t.Method(u"SetPageZoom", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).SetPageZoom(arg(a, 0).ToSingle(), arg(a, 1).ToSingle(), arg(a, 2).ToSingle());
        return Variant();
    });
    t.Method(u"MakePageVertCenterAlign", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).MakePageVertCenterAlign(arg(a, 0).ToLong());
        return Variant();
    });
    t.Method(u"MakePageHorzCenterAlign", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).MakePageHorzCenterAlign(arg(a, 0).ToLong());
        return Variant();
    });
    t.Method(u"CompensatedOffSetL", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).CompensatedOffSetL(arg(a, 0).ToLong(), arg(a, 1).ToSingle(), arg(a, 2).ToSingle(),
                                               arg(a, 3).ToBoolean()));
    });
    t.Method(u"CompensatedOffsetT", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).CompensatedOffsetT(arg(a, 0).ToLong(), arg(a, 1).ToSingle(), arg(a, 2).ToSingle(),
                                               arg(a, 3).ToBoolean()));
    });
    // These three fit zooms are registered without a setter; the ZoomFit commands above are the
    // entries that act on the page.
    t.Property(u"FitHeightZoom", ++id, [](Object& o) { return Variant(R(o).FitHeightZoom()); });
    t.Property(u"FitWidthZoom", ++id, [](Object& o) { return Variant(R(o).FitWidthZoom()); });
    t.Property(u"FitPageZoom", ++id, [](Object& o) { return Variant(R(o).FitPageZoom()); });
    // The file methods by name.
    t.Method(u"SavePageToFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).SavePageToFileName(arg(a, 0).ToLong(), arg(a, 1).ToString());
        return Variant();
    });
    t.Method(u"LoadPageFromFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).LoadPageFromFileName(arg(a, 0).ToLong(), arg(a, 1).ToString());
        return Variant();
    });
    t.Method(u"LoadPageFromFileName_OmitPredefinedPara", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).LoadPageFromFileName_OmitPredefinedPara(arg(a, 0).ToLong(), arg(a, 1).ToString());
        return Variant();
    });
    t.Method(u"SavePagesToFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).SavePagesToFileName(arg(a, 0).ToString());
        return Variant();
    });
    t.Method(u"LoadPagesFromFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).LoadPagesFromFileName(arg(a, 0).ToString());
        return Variant();
    });
    t.Method(u"SaveRegionToFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).SaveRegionToFileName(arg(a, 0).ToLong(), arg(a, 1).ToLong(), arg(a, 2).ToString());
        return Variant();
    });
    t.Method(u"LoadRegionFromFileName", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).LoadRegionFromFileName(arg(a, 0).ToLong(), arg(a, 1).ToLong(), arg(a, 2).ToString());
        return Variant();
    });
    // Added after the members above, whose ids hosts already hold.
    t.Property(
        u"Pages", ++id, [](Object& o) { return PagesObject::Of(R(o).SharedPages()); },
        [](Object& o, const Variant& v) { R(o).SetPages(PagesObject::From(v)); });
    // Registered for reading only, as the control does not take its window from a host.
    t.Property(u"hWnd", ++id, [](Object& o) { return container::WindowHandleValue(R(o).hWnd()); });
    t.Method(u"PrintReport", ++id, [arg](Object& o, std::span<Variant> a) {
        HDC dc = DcOf(arg(a, 0));
        R(o).PrintReport(dc, arg(a, 1).ToLong(), arg(a, 2).ToSingle());
        // The variable is handed back after the call, so the caller sees the handle as PrintReport
        // left it. It comes back as a handle object even if another kind of value was passed in.
        if (!a.empty())
            a[0] = DcValue(dc);
        return Variant();
    });
    // Names are part of what hosts rely on, so they have to keep the spelling they have here.
    t.Method(u"NotifyEdittingDone", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).NotifyEdittingDone(arg(a, 0).ToBoolean()));
    });
    t.Method(u"ShowToolTipText", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).ShowToolTipText(arg(a, 0).ToLong(), arg(a, 1).ToLong(), arg(a, 2).ToLong(), arg(a, 3).ToLong(),
                             arg(a, 4).ToLong(), arg(a, 5).ToLong(), arg(a, 6).ToString(), arg(a, 7).ToString(),
                             arg(a, 8).ToString(), arg(a, 9).ToLong());
        return Variant();
    });
    // Arguments are matched by position alone, 0 to 19, and a late-bound caller gets no
    // compile-time check of their order. A new parameter can only go at the end without breaking
    // existing calls.
    t.Method(u"PaintTextCharLine", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).PaintTextCharLine(DcOf(arg(a, 0)), arg(a, 1).ToString(), arg(a, 2).ToInteger(), arg(a, 3).ToSingle(),
                               arg(a, 4).ToSingle(), arg(a, 5).ToSingle(), arg(a, 6).ToLong(), arg(a, 7).ToSingle(),
                               arg(a, 8).ToSingle(), arg(a, 9).ToLong(), arg(a, 10).ToLong(), arg(a, 11).ToLong(),
                               arg(a, 12).ToBoolean(), arg(a, 13).ToLong(), arg(a, 14).ToString(),
                               arg(a, 15).ToSingle(), arg(a, 16).ToBoolean(), arg(a, 17).ToBoolean(),
                               arg(a, 18).ToBoolean(), arg(a, 19).ToBoolean());
        return Variant();
    });
    t.Method(u"PaintTextArrayLine", ++id, [arg](Object& o, std::span<Variant> a) {
        R(o).PaintTextArrayLine(DcOf(arg(a, 0)), arg(a, 1).ToString(), arg(a, 2).ToSingle(), arg(a, 3).ToSingle(),
                                arg(a, 4).ToSingle(), arg(a, 5).ToLong(), arg(a, 6).ToSingle(), arg(a, 7).ToSingle(),
                                arg(a, 8).ToLong(), arg(a, 9).ToLong(), arg(a, 10).ToLong(), arg(a, 11).ToInteger(),
                                arg(a, 12).ToSingle(), arg(a, 13).ToByte(), arg(a, 14).ToBoolean());
        return Variant();
    });
    t.Method(u"PageComposingTextEx", ++id, [arg](Object& o, std::span<Variant> a) {
        // The results are collected in local lists first, as the caller may not have supplied
        // places for them.
        std::vector<std::u16string> texts, positions;
        const int32_t pages = R(o).PageComposingTextEx(
            arg(a, 0).ToString(), arg(a, 1).ToString(), arg(a, 2).ToSingle(), arg(a, 3).ToBoolean(),
            arg(a, 4).ToBoolean(), arg(a, 5).ToString(), arg(a, 6).ToInteger(), arg(a, 7).ToString(),
            arg(a, 8).ToSingle(), arg(a, 9).ToBoolean(), arg(a, 10).ToBoolean(), arg(a, 11).ToSingle(),
            arg(a, 12).ToSingle(), arg(a, 13).ToSingle(), arg(a, 14).ToSingle(), arg(a, 15).ToSingle(), texts,
            positions);
        // Arguments 0 to 15 are inputs, 16 and 17 take the texts and the positions. Each is tested
        // by itself, so a call with 17 arguments gets the texts and no positions.
        if (a.size() > 16)
            a[16] = TextsValue(texts);
        if (a.size() > 17)
            a[17] = TextsValue(positions);
        return Variant(pages);
    });
    t.Method(u"PageComposingTextByDefault", ++id, [arg](Object& o, std::span<Variant> a) {
        std::vector<std::u16string> texts, positions;
        const int32_t pages = R(o).PageComposingTextByDefault(
            arg(a, 0).ToString(), arg(a, 1).ToSingle(), arg(a, 2).ToString(), arg(a, 3).ToInteger(),
            arg(a, 4).ToSingle(), arg(a, 5).ToSingle(), arg(a, 6).ToSingle(), arg(a, 7).ToSingle(),
            arg(a, 8).ToSingle(), texts, positions);
        // Here nine inputs come first, so the two output places are 9 and 10.
        if (a.size() > 9)
            a[9] = TextsValue(texts);
        if (a.size() > 10)
            a[10] = TextsValue(positions);
        return Variant(pages);
    });
    t.Method(u"InsertComposingTexts", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).InsertComposingTexts(
            arg(a, 0).ToLong(), arg(a, 1).ToString(), arg(a, 2).ToString(), arg(a, 3).ToInteger(),
            arg(a, 4).ToString(), arg(a, 5).ToSingle(), arg(a, 6).ToLong(), arg(a, 7).ToString(),
            arg(a, 8).ToSingle(), arg(a, 9).ToLong(), arg(a, 10).ToSingle(), arg(a, 11).ToSingle(),
            arg(a, 12).ToSingle(), arg(a, 13).ToSingle()));
    });
    // Unlike the methods that take a file name, this one and the next three return a result to the
    // caller.
    t.Method(u"SavePageToFileNumber", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).SavePageToFileNumber(arg(a, 0).ToLong(), arg(a, 1).ToInteger(), arg(a, 2).ToLong()));
    });
    t.Method(u"LoadPageFromFileNumber", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).LoadPageFromFileNumber(arg(a, 0).ToLong(), arg(a, 1).ToInteger(), arg(a, 2).ToLong()));
    });
    t.Method(u"SavePagesToFileNumber", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).SavePagesToFileNumber(arg(a, 0).ToInteger(), arg(a, 1).ToLong()));
    });
    t.Method(u"LoadPagesFromFileNumber", ++id, [arg](Object& o, std::span<Variant> a) {
        return Variant(R(o).LoadPagesFromFileNumber(arg(a, 0).ToInteger(), arg(a, 1).ToLong()));
    });
    t.Method(u"LoadExternalPages", ++id, [arg](Object& o, std::span<Variant> a) {
        // An object of another type raises error 13 here, before the control is changed.
        std::shared_ptr<RPTPages> external = PagesObject::From(arg(a, 0));
        R(o).LoadExternalPages(external);
        // Gives the caller a new wrapper around whatever the variable holds after the call, or
        // Nothing if it is null by then.
        if (!a.empty())
            a[0] = PagesObject::Of(external);
        return Variant();
    });

    // The events, with their dispatch ids 1 to 14.
    container::DISPID eventId = 0;
    // Events are numbered by a counter of their own, so event 1 and member 1 are different
    // entries. The member's type is left open because the events may differ in signature. Connect
    // joins the host's sink to the event of the object passed in, and its result is returned to
    // the host.
    auto event = [&](const char16_t* name, auto member) {
        t.EventEntry(name, ++eventId, [member](Object& o, container::EventSink sink) {
            return padevents::Connect(R(o).Events().*member, std::move(sink));
        });
    };
    // The order of these lines sets the ids hosts connect by, from 1 here to 14 for ClearText, so
    // a new event goes last.
    event(u"ActivePageSelected", &UltoReportEvents::ActivePageSelected);
    event(u"MouseUp", &UltoReportEvents::MouseUp);
    event(u"MouseDown", &UltoReportEvents::MouseDown);
    event(u"EndHorzRulerDragging", &UltoReportEvents::EndHorzRulerDragging);
    event(u"EndVertRulerDragging", &UltoReportEvents::EndVertRulerDragging);
    event(u"BeforeTextEditted", &UltoReportEvents::BeforeTextEditted);
    event(u"TextChange", &UltoReportEvents::TextChange);
    event(u"DblClick", &UltoReportEvents::DblClick);
    event(u"CustomPaintBackGroundBK", &UltoReportEvents::CustomPaintBackGroundBK);
    event(u"PaintOutsideConnectionDataScource", &UltoReportEvents::PaintOutsideConnectionDataScource);
    event(u"BeforePaintEmptyPage", &UltoReportEvents::BeforePaintEmptyPage);
    event(u"ShowWindowCenterPage", &UltoReportEvents::ShowWindowCenterPage);
    event(u"MouseHoverOnCell", &UltoReportEvents::MouseHoverOnCell);
    event(u"ClearText", &UltoReportEvents::ClearText);
    return t;
}

} // namespace

const container::DispatchTable* UltoReport::Members() const {
    // Built at the first call and then shared by all controls of this class. That is why the
    // entries take the object as an argument and capture no control. The returned pointer stays
    // valid until the program ends.
    static const DispatchTable table = MakeTable();
    return &table;
}

// Ties the control class to the name a host asks for, so changing the text would break hosts that
// use it.
container::ClassLibrary::Class UltoReportClass() {
    return container::ClassLibrary::ControlClass<UltoReport>(u"RamoraLib.UltoReport");
}

} // namespace tavorin
