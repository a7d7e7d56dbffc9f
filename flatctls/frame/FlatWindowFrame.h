// FlatWindowFrame: the caption bar and skin of a borderless form.
//
// Placed on a form, the frame becomes its caption bar, 465 twips high across
// the form's width less a pixel at each side: the form's icon and caption and
// up to five caption buttons (menu, minimise, maximise or restore, close)
// from the right edge leftwards. A left drag on the bar moves the form
// through the window manager's move loop; a double click maximises it to the
// screen's work area or restores it; the menu button drops a popup menu of
// seven items (SystemMenus 0 .. 6) whose choice raises MenuClick.
//
// At run time the frame hooks its form's window (lintavo::cHookClass): the
// form's size changes lay the bar out again, its paint messages repaint the
// form's border and framed panel (PaintParent, then AfterPaintParentHDC), and
// a maximised form keeps to the work area when it is shown or the work area
// changes. At load the form's normal place is its size centred in the work
// area.
//
// Settings keys, in order: "DontSetParentIcon", "Caption", "BackColor"
// (written, never read: the theme gives the bar its colour at load),
// "MenuButton", "MinButton", "MaxButton", "Maximized", "WindowState",
// "CaptionCenterAlign", "BackPictureFileName", "DontPaintParentWindow",
// "MaxToParentWindow", "ShowIcon", "ShowCaption", "TileBackPicture",
// "StretchBackPicture", "CaptionFontColor", "CaptionFontSize" (a stored 12
// reads as 11), "AppLogoPictureFileName", "DefinedParentBackColorBG",
// "DrawParentBottomShadow", "HookParentWindow". The bar is held at 465 twips
// while the form is resized. Registered as "Quensel.FlatWindowFrame".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "flatctls/drawing/SuiteControl.h"
#include "flatctls/frame/TransparentButton.h"
#include "platform/container/ImageControl.h"
#include "platform/container/Label.h"
#include "platform/container/Picture.h"

namespace lintavo {
class cHookClass;
}
namespace container {
class Form;
}

namespace quensel {

// The place of a parent of width × height twips centred in a work area.
POINT CentredInWorkArea(int32_t left, int32_t top, int32_t width, int32_t height, double parentWidth,
                        double parentHeight);

enum xWindowStateContants : int16_t { xWSNormal = 0, xWSMinimized = 1, xWSMaximized = 2 };

class FlatWindowFrame : public SuiteControl {
public:
    FlatWindowFrame();
    ~FlatWindowFrame() override;
    std::u16string TypeName() const override { return u"FlatWindowFrame"; }

    // Plain members.
    int32_t ParentNormalLeft = 0;
    int32_t ParentNormalTop = 0;
    int32_t ParentNormalWidth = 0;
    int32_t ParentNormalHeight = 0;
    bool CaptionCenterAlign = false;
    int32_t CaptionFontColor = RGB(255, 255, 255);
    float CaptionFontSize = 11;
    bool DontPaintParentWindow = false;
    bool MaxToParentWindow = false;
    bool ShowIcon = true;
    bool TileBackPicture = false;
    bool StretchBackPicture = false;
    int32_t DefinedParentBackColorBG = -1;
    bool DrawParentBottomShadow = true;
    bool ShowCaption = true;
    bool DontSetParentIcon = false;

    const std::u16string& BackPictureFileName() const { return backPictureFileName_; }
    void SetBackPictureFileName(std::u16string_view value);
    const std::u16string& AppLogoPictureFileName() const { return logoFileName_; }
    void SetAppLogoPictureFileName(std::u16string_view value);
    // Error 340 for an index outside 0 .. 6.
    void SetMenuCaption(int32_t lIndex, std::u16string_view value);
    void SetMenuVisible(int32_t lIndex, bool value);
    container::StdPicture Icon() const { return icon_; }
    void SetIcon(container::StdPicture value);
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    int16_t WindowState() const { return windowState_; }
    void SetWindowState(int16_t value);
    bool MenuButton() const { return menuButton_; }
    void SetMenuButton(bool value);
    bool MinButton() const { return minButton_; }
    void SetMinButton(bool value);
    bool MaxButton() const { return maxButton_; }
    void SetMaxButton(bool value);
    // The frame's own back colour, a property apart from the surface's: it
    // hides the surface's setter on purpose.
    int32_t BackColor() const { return backColor_; }
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    void SetBackColor(int32_t value);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    bool HookParentWindow() const { return hookParentWindow_; }
    void SetHookParentWindow(bool value);

    // Private state, readable for the host's tests.
    bool Maximized() const { return maximized_; }
    int32_t BorderColor() const { return borderColor_; }
    container::StdPicture BackPicture() const { return backPicture_; }
    container::StdPicture LogoPicture() const { return logoPicture_; }

    // The caption buttons, the icon and the caption label.
    TransparentButton& btnMenu() const { return *btnMenu_; }
    TransparentButton& btnMin() const { return *btnMin_; }
    TransparentButton& btnRestore() const { return *btnRestore_; }
    TransparentButton& btnMax() const { return *btnMax_; }
    TransparentButton& btnClose() const { return *btnClose_; }
    container::ImageControl& img() const { return *img_; }
    container::Label& lblCaption() const { return *lblCaption_; }

    // Paints the bar (and then the form); paints the form under the bar.
    void PaintFrame();
    void PaintParent(container::Form& form);
    // The number of tiles the last tiled back picture drew.
    int32_t TilesDrawn() const { return tilesDrawn_; }

    container::Event<HDC> AfterPaintParentHDC;
    container::Event<int16_t> MenuClick;
    container::Event<> MouseMove;
    container::Event<> AfterShow;
    container::Event<HDC, int32_t, int32_t, int32_t, int32_t> CustomPaint;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Show() override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;

private:
    struct MenuItem {
        std::u16string caption;
        bool visible;
    };
    container::Form* ParentWindowForm() const;
    bool UserMode() const { return Ambient().UserMode(); }
    void SetMaximized(bool value);
    void LayoutCaption();
    void MaximizeToWorkArea();
    void DragBy(int16_t Button);
    void BarDblClick();
    void ShowMenu();
    void OnParentMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SizeToParent();
    void ApplyTheme();
    void PaintBackPicture(HDC dc);

    std::u16string backPictureFileName_;
    std::u16string logoFileName_;
    container::StdPicture icon_;
    std::u16string caption_;
    int16_t windowState_ = 0;
    bool menuButton_ = false;
    bool minButton_ = false;
    bool maxButton_ = false;
    int32_t backColor_ = RGB(40, 113, 213);
    bool hookParentWindow_ = true;
    bool maximized_ = false;
    int16_t lastMouseButton_ = 0;
    int32_t borderColor_ = 0;
    container::StdPicture backPicture_;
    container::StdPicture logoPicture_;
    std::shared_ptr<lintavo::cHookClass> hook_;
    std::array<MenuItem, 7> menu_;
    int32_t tilesDrawn_ = 0;
    bool sizing_ = false;

    TransparentButton* btnMenu_ = nullptr;
    TransparentButton* btnMin_ = nullptr;
    TransparentButton* btnRestore_ = nullptr;
    TransparentButton* btnMax_ = nullptr;
    TransparentButton* btnClose_ = nullptr;
    container::ImageControl* img_ = nullptr;
    container::Label* lblCaption_ = nullptr;
};

} // namespace quensel
