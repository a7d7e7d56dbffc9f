// The picture source the painters use unless one is given: the library's
// named images (mdlFileTypeIcon) and the control's image list.
#include "gridlib/services/Listimages.h"
#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/treegrid/RamoraPaintState.h"

namespace tavorin {

namespace {

using container::StdPicture;

// A picture as an icon at the size given (its own when 0).
void DrawAsIcon(HDC dc, const StdPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    // An empty picture draws nothing, which lets callers pass the result of Named without testing
    // it.
    if (!picture)
        return;
    // A picture that has no icon handle is skipped without an error, so the place stays blank.
    if (HICON icon = picture->IconHandle())
        DrawIconEx(dc, x, y, icon, width, height, 0, HBRUSH{}, DI_NORMAL);
}

// The whole picture stretched into the target, through its own render.
void Stretch(HDC dc, const StdPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!picture || width == 0 || height == 0)
        return;
    // The source rectangle starts at the picture's full height and runs back by the same amount,
    // because a picture's render counts its source rows from the bottom up. A positive source
    // height starting at 0 would turn the image upside down.
    picture->Render(dc, x, y, width, height, 0, picture->Height(), picture->Width(), -picture->Height());
}

// Maps a picture id to the library's image and returns null for an id without a case here. The
// option buttons and the cell switches are among those, since DrawPicture handles them before it
// gets this far; a new id needs a case here or there, otherwise it paints nothing.
StdPicture Named(GridPicture p) {
    namespace f = mdlFileTypeIcon;
    switch (p) {
    case GridPicture::Check0Enable:
        return f::Check0EnablePicture();
    case GridPicture::Check1Enable:
        return f::Check1EnablePicture();
    case GridPicture::Check2Enable:
        return f::Check2EnablePicture();
    case GridPicture::Check0Disable:
        return f::Check0DisablePicture();
    case GridPicture::Check1Disable:
        return f::Check1DisablePicture();
    case GridPicture::Check2Disable:
        return f::Check2DisablePicture();
    case GridPicture::ProgressNormal:
        return f::ProgressNormalPicture();
    case GridPicture::ProgressAbnormal:
        return f::ProgressAbnormalPicture();
    case GridPicture::EditNormal:
        return f::EditNormalPicture();
    case GridPicture::EditOver:
        return f::EditOverPicture();
    case GridPicture::ArrowDnOver:
        return f::ArrowDnOverPicture();
    case GridPicture::ArrowDnBlack:
        return f::ArrowDnBlackPicture();
    case GridPicture::ArrowDnBlue:
        return f::ArrowDnBluePicture();
    case GridPicture::ArrowDnLead:
        return f::ArrowDnLeadPicture();
    case GridPicture::ArrowDnSilver:
        return f::ArrowDnSilverPicture();
    case GridPicture::SortUp:
        return f::SortUpPicture();
    case GridPicture::SortDown:
        return f::SortDownPicture();
    case GridPicture::ListDnNormal:
        return f::ListDnNormalPicture();
    case GridPicture::ListDnMouseOver:
        return f::ListDnMouseOverPicture();
    case GridPicture::ListDnMouseDown:
        return f::ListDnMouseDownPicture();
    case GridPicture::CollapsedNodes:
        return f::CollapsedNodesPicture();
    case GridPicture::ExpandedNodes:
        return f::ExpandedNodesPicture();
    case GridPicture::Plus:
        return f::PlusPicture();
    case GridPicture::Minus:
        return f::MinusPicture();
    case GridPicture::PlusCollapsed:
        return f::PlusCollapsedPicture();
    case GridPicture::PlusExpanded:
        return f::PlusExpandedPicture();
    case GridPicture::MinusCollapsed:
        return f::MinusCollapsedPicture();
    case GridPicture::MinusExpanded:
        return f::MinusExpandedPicture();
    case GridPicture::AddSubNodes:
        return f::AddSubNodesPicture();
    case GridPicture::SubNodesCollapsed:
        return f::SubNodesCollapsedPicture();
    case GridPicture::SubNodesExpanded:
        return f::SubNodesExpandedPicture();
    case GridPicture::PlusAddSubNodes:
        return f::PlusAddSubNodesPicture();
    case GridPicture::MinusAddSubNodes:
        return f::MinusAddSubNodesPicture();
    case GridPicture::Lock:
        return f::LockPicture();
    case GridPicture::Excalmatory:
        return f::ExcalmatoryPicture();
    case GridPicture::Question:
        return f::QuestionPicture();
    case GridPicture::Accept:
        return f::AcceptPicture();
    case GridPicture::PopDownNormal:
        return f::PopDownNormalPicture();
    default:
        return nullptr;
    }
}

// Chooses one of three ways to paint a named picture: option and switch pictures draw themselves,
// progress pictures are stretched, and the rest go out as icons through Named. File type icons
// take the base class's DrawFileTypeIcon, which is not overridden here.
class LibrarySource final : public GridPictureSource {
public:
    // Keeps a reference and reads nothing from the owner yet; the image list is fetched when a
    // list image is drawn.
    explicit LibrarySource(ListimagesOwner& owner) : owner_(owner) {}

    void DrawPicture(HDC dc, GridPicture picture, int32_t x, int32_t y, int32_t width,
                     int32_t height) override {
        namespace f = mdlFileTypeIcon;
        // The kinds differ in how they treat width and height: the first two groups ignore them,
        // the progress pictures fill them exactly, and the default group hands them to the icon
        // drawing, where 0 means the icon's own size.
        switch (picture) {
        case GridPicture::Option0Enable:
        case GridPicture::Option1Enable:
        case GridPicture::Option0Disable:
        case GridPicture::Option1Disable: {
            // The case labels admit just four ids, so the last branch can stand for Option1Disable
            // without a test. An id added to the labels must also be added to this chain, or it
            // would show the disabled, chosen option.
            const f::Icon icon = picture == GridPicture::Option0Enable    ? f::Option0EnableIcon()
                                 : picture == GridPicture::Option1Enable  ? f::Option1EnableIcon()
                                 : picture == GridPicture::Option0Disable ? f::Option0DisableIcon()
                                                                          : f::Option1DisableIcon();
            // The caller's width and height are not passed on, so asking for another size has no
            // effect on an option button.
            if (icon)
                icon->Draw(dc, x, y, 0, false);
            return;
        }
        case GridPicture::CellSwitchOn12:
        case GridPicture::CellSwitchOff12:
        case GridPicture::CellSwitchOnDisable12:
        case GridPicture::CellSwitchOffDisable12: {
            // As with the options, the final branch relies on the case labels and stands for
            // CellSwitchOffDisable12.
            const f::Image image = picture == GridPicture::CellSwitchOn12    ? f::CellSwitchOn12Image()
                                   : picture == GridPicture::CellSwitchOff12 ? f::CellSwitchOff12Image()
                                   : picture == GridPicture::CellSwitchOnDisable12
                                       ? f::CellSwitchOnDisable12Image()
                                       : f::CellSwitchOffDisable12Image();
            if (image) {
                // Position and opacity are set here and the other arguments keep their defaults.
                // The requested width and height do not reach the image.
                pixmora::RenderArgs args;
                args.destX = x;
                args.destY = y;
                args.Opacity = 100;
                image->Render(dc, args);
            }
            return;
        }
        // A progress picture has to fill the bar it is given, whatever its own proportions. A
        // width or height of 0, as for an empty bar, draws nothing, unlike the icon route where 0
        // selects the natural size.
        case GridPicture::ProgressNormal:
        case GridPicture::ProgressAbnormal:
            Stretch(dc, Named(picture), x, y, width, height);
            return;
        default:
            DrawAsIcon(dc, Named(picture), x, y, width, height);
        }
    }

    // The list is asked for again on every call, so images changed in the owner show at the next
    // paint. The size is fixed at 16 × 16, whatever the stored picture measures.
    void DrawListImage(HDC dc, int32_t x, int32_t y, int16_t index) override {
        // A missing entry or picture leaves the place blank.
        if (Listimages::Entry entry = owner_.ControlListimages().Item(int32_t{index}))
            DrawAsIcon(dc, entry->Picture, x, y, 16, 16);
    }

private:
    // Not owned: the owner has to outlive this object.
    ListimagesOwner& owner_;
};

} // namespace

// This is the base class's own version, so a source that does not override it still gets the
// library's file type icons.
void GridPictureSource::DrawFileTypeIcon(HDC dc, int32_t x, int32_t y, std::u16string_view extension) {
    mdlFileTypeIcon::DrawFileTypeIcon(dc, x, y, extension);
}

// The result is shared, but it refers to the owner without keeping it alive. Every holder must let
// go of it, or stop drawing with it, before the owner is destroyed.
std::shared_ptr<GridPictureSource> LibraryPictures(ListimagesOwner& owner) {
    return std::make_shared<LibrarySource>(owner);
}

} // namespace tavorin
