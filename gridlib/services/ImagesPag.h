// ImagesPag and PadImages: the icon property pages of the tree-grid and the
// pad frame, which edit a control's image list in a form designer.
//
// The page shows the icons as a strip of up to 18 cells with a scroll bar
// under it, adds an icon from an icon file at the end or before the selected
// one, deletes the selected (or the last) icon, and shows the selected
// position and the number of icons. It works on a copy of the control's list
// and writes it back when the designer applies the page: first the recorded
// count, then the entries, sharing their picture objects.
//
//   auto page = std::make_shared<ImagesPag>();
//   container::ShowPropertyPages({page}, {&grid});   // grid: a ListimagesOwner
//
// The strip is measured in pixels: cell i (from 0) at x = 26 × i, a 27 × 27
// frame for the selected one, its icon 16 × 16 at 5, 5 inside. The first
// selected control is the one the page edits; a selection from an earlier
// control is dropped when the page is given another one.
//
// PadImages is the same page with its own caption, size, places (60 twips right
// and 240 lower) and the add button's filter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gridlib/services/Listimages.h"
#include "platform/container/PropertyPage.h"

namespace container {
class Label;
class PictureBox;
class TextBox;
} // namespace container

namespace tavorin {

namespace iconpage {
class PageButton;
class StripScrollBar;
} // namespace iconpage

class IconPropertyPage : public container::PropertyPage {
public:
    // What tells the two pages apart.
    struct Variant {
        std::u16string caption;
        double width, height;    // twips
        double offsetX, offsetY; // twips added to every control's place
        std::u16string addFilter;
    };
    explicit IconPropertyPage(Variant variant);
    ~IconPropertyPage() override;

    // --- the page's state ---------------------------------------------------------
    Listimages& PageImages() { return *pageImages_; }
    // 1-based position of the selected icon; 0 for none.
    int32_t CurrentIndex() const { return currentIndex_; }
    const std::u16string& LastFolder() const { return lastFolder_; }
    ListimagesOwner* TargetControl() const { return target_; }

    // --- what the user does, also for drivers and tests ------------------------------
    void ClickAdd();
    void ClickInsert();
    void ClickDelete();
    // A press of the left button on the strip at (x, y) strip pixels.
    void PressStrip(float x, float y);
    // The strip's scroll bar, as the user moves it.
    int32_t ScrollValue() const;
    void SetScrollValue(int32_t value);
    int32_t ScrollMax() const;
    bool ScrollEnabled() const;
    // The two boxes' texts.
    std::u16string IndexText() const;
    std::u16string CountText() const;
    // The strip's window and its surface (for pixel checks).
    container::PictureBox& Strip() { return *picHolder_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_Paint() override { RedrawStrip(); }
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    static void CopyImageList(const Listimages& source, Listimages& destination);
    void RedrawStrip();
    bool DrawIconCell(HDC dc, int32_t x, int32_t y, int32_t position, bool selected);
    void AddIcon(bool insert);
    // The selection, with one beyond the list taken as none.
    int32_t Selected() const;

    Variant variant_;
    ListimagesOwner* target_ = nullptr;
    std::shared_ptr<Listimages> pageImages_;
    int32_t currentIndex_ = 0;
    std::u16string lastFolder_;

    container::PictureBox* picHolder_ = nullptr;
    iconpage::StripScrollBar* hS_ = nullptr;
    iconpage::PageButton* cmdAdd_ = nullptr;
    iconpage::PageButton* cmdInsert_ = nullptr;
    iconpage::PageButton* cmdDel_ = nullptr;
    container::TextBox* txtIndex_ = nullptr;
    container::TextBox* txtCount_ = nullptr;
    container::PictureBox* picture1_ = nullptr;
};

// The tree-grid's page, "节点图标".
class ImagesPag : public IconPropertyPage {
public:
    ImagesPag();
};

// The pad frame's page, "图标".
class PadImages : public IconPropertyPage {
public:
    PadImages();
};

} // namespace tavorin
