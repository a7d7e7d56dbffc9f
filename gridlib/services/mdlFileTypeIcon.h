// mdlFileTypeIcon: the small images every painter of the grid library draws.
//
// Two jobs. DrawFileTypeIcon draws the 16 × 16 icon of a file type, which the
// tree-grid shows for a node whose image is given as an extension; the icons
// come from a table of the library's own (FileTypeIconName), in place of a
// desktop shell's. The other members are named accessors: each returns one
// image made from a "CUSTOM" resource of the library, made on the first call
// and kept for the rest of the thread's life, so that every control draws the
// same objects without loading them again. Callers draw with them and neither
// change nor release them.
//
// Three kinds: pictures (an icon picture for icon data, a bitmap picture for
// JPEG data, made by mdlFunction::LoadCustomResPicture), 32-bit icon holders
// (c32Icon) and image objects of the library's 32-bit image class. SWITCH_ON_12
// and SWITCH_OFF_12 each fill two slots, the cell's and the bar button's, as
// distinct objects. A load that fails leaves its object in the slot, empty (an
// icon holder's missing resource raises its error to the first caller).
//
// NamedImages() lists the resources with the size and format each must have;
// the images themselves are drawn by resources/MakeImages.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "gridlib/services/c32Icon.h"
#include "imaging/cPixImageEx.h"
#include "platform/container/Picture.h"
#include "platform/gdi/Gdi.h"

namespace tavorin::mdlFileTypeIcon {

using Image = std::shared_ptr<pixmora::cPixImageEx>;
using Icon = std::shared_ptr<c32Icon>;

// --- file-type icons ----------------------------------------------------------------
// Draws the icon of files with that extension (given without its dot, any
// letter case) with its top-left corner at (x, y), 16 × 16 pixels; an empty or
// unknown extension draws the icon of a plain file.
void DrawFileTypeIcon(HDC hdc, int32_t x, int32_t y, std::u16string_view extension);
// The library's icon resource ("FILETYPE_...") that DrawFileTypeIcon draws for it.
std::u16string_view FileTypeIconName(std::u16string_view extension);

// --- the named images, in declaration order -------------------------------------------
container::StdPicture PlusPicture();
container::StdPicture MinusPicture();
container::StdPicture CollapsedNodesPicture();
container::StdPicture ExpandedNodesPicture();
container::StdPicture PlusCollapsedPicture();
container::StdPicture PlusExpandedPicture();
container::StdPicture MinusCollapsedPicture();
container::StdPicture MinusExpandedPicture();
container::StdPicture AddSubNodesPicture();
container::StdPicture SubNodesCollapsedPicture();
container::StdPicture SubNodesExpandedPicture();
container::StdPicture PlusAddSubNodesPicture();
container::StdPicture MinusAddSubNodesPicture();
container::StdPicture LockPicture();
container::StdPicture ExcalmatoryPicture();
container::StdPicture QuestionPicture();
container::StdPicture AcceptPicture();
container::StdPicture Check0EnablePicture();
container::StdPicture Check1EnablePicture();
container::StdPicture Check2EnablePicture();
container::StdPicture Check0DisablePicture();
container::StdPicture Check1DisablePicture();
container::StdPicture Check2DisablePicture();
container::StdPicture ArrowDnBlackPicture();
container::StdPicture ArrowDnSilverPicture();
container::StdPicture ArrowDnBluePicture();
container::StdPicture ArrowDnLeadPicture();
container::StdPicture ArrowDnOverPicture();
container::StdPicture ProgressNormalPicture();
container::StdPicture ProgressAbnormalPicture();
container::StdPicture ListDnNormalPicture();
container::StdPicture ListDnMouseOverPicture();
container::StdPicture ListDnMouseDownPicture();
container::StdPicture SortDownPicture();
container::StdPicture SortUpPicture();
container::StdPicture EditNormalPicture();
container::StdPicture EditOverPicture();
Icon Option0EnableIcon();
Icon Option1EnableIcon();
Icon Option0DisableIcon();
Icon Option1DisableIcon();
Image CellSwitchOff12Image();
Image CellSwitchOn12Image();
Image CellSwitchOffDisable12Image();
Image CellSwitchOnDisable12Image();
container::StdPicture PopDownNormalPicture();
container::StdPicture PopDownDisablePicture();
Image ButtonSwitchOn12Image();
Image ButtonSwitchOff12Image();
Image ButtonSwitchOnRound12Image();
Image ButtonSwitchOffRound12Image();
Image ButtonSwitchOn10Image();
Image ButtonSwitchOff10Image();
Image ButtonSwitchOnRound10Image();
Image ButtonSwitchOffRound10Image();

// The drop arrow of remark and link elements for a theme name (any letter
// case): "BLACK", "BLUE", "LEAD" or "SKY" have their own, every other theme the
// silver one.
container::StdPicture ArrowDnPictureForTheme(std::u16string_view themeName);

// --- the resources ----------------------------------------------------------------------
enum class ImageFormat { Icon, Jpeg, Png };

struct NamedImage {
    std::u16string_view resource; // name of the "CUSTOM" resource
    ImageFormat format;
    int32_t width;
    int32_t height;
    int32_t bitDepth; // of an icon's image; 0 for the other formats
};

// Every "CUSTOM" resource of the named images, once each.
std::span<const NamedImage> NamedImages();

// The icon resources of the file-type table (16 × 16, 32 bits).
std::span<const std::u16string_view> FileTypeIconNames();

} // namespace tavorin::mdlFileTypeIcon
