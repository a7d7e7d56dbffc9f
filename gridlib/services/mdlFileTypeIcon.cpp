/*
 * Hands out the grid library's small images, loading each on its first request and keeping it in a
 * table that belongs to the calling thread. An accessor pairs a slot number with a resource name
 * and passes both to one of three loaders, for pictures, icon holders or image objects, which fill
 * the slot if it is empty and return the shared object. File-type icons take another path: the
 * extension is looked up in a fixed table, and the icon is loaded, drawn and destroyed within one
 * call. The resource and icon lists are also exposed as read-only spans.
 */
#include "gridlib/services/mdlFileTypeIcon.h"

#include <algorithm>
#include <array>

#include "gridlib/services/mdlFunction.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/Resources.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin::mdlFileTypeIcon {

using gdi::ThemeId;

namespace {

using container::StdPicture;

constexpr ImageFormat Ico = ImageFormat::Icon;

// One entry per resource, in the order of the accessors' first use of it.
constexpr std::array<NamedImage, 53> Resources{{
    {u"PLUS", Ico, 12, 12, 24},
    {u"MINUS", Ico, 12, 12, 24},
    {u"COLLAPSEDNODES", Ico, 12, 12, 24},
    {u"EXPANDEDNODES", Ico, 12, 12, 24},
    {u"PLUSCOLLAPSED", Ico, 12, 12, 24},
    {u"PLUSEXPANDED", Ico, 12, 12, 24},
    {u"MINUSCOLLAPSED", Ico, 12, 12, 24},
    {u"MINUSEXPANDED", Ico, 12, 12, 24},
    {u"ADDSUBNODES", Ico, 12, 12, 24},
    {u"SUBNODESCOLLAPSED", Ico, 12, 12, 24},
    {u"SUBNODESEXPANDED", Ico, 12, 12, 24},
    {u"PLUSADDSUBNODES", Ico, 12, 12, 24},
    {u"MINUSADDSUBNODES", Ico, 12, 12, 24},
    {u"LOCK", Ico, 8, 10, 8},
    {u"EXCALMATORY", Ico, 4, 9, 24},
    {u"QUESTION", Ico, 5, 9, 24},
    {u"ACCEPT", Ico, 9, 8, 24},
    {u"CHECK0_ENABLE", Ico, 14, 14, 24},
    {u"CHECK1_ENABLE", Ico, 14, 14, 24},
    {u"CHECK2_ENABLE", Ico, 14, 14, 24},
    {u"CHECK0_DISABLE", Ico, 14, 14, 24},
    {u"CHECK1_DISABLE", Ico, 14, 14, 24},
    {u"CHECK2_DISABLE", Ico, 14, 14, 24},
    {u"ARROWDN_BLACK", Ico, 5, 3, 24},
    {u"ARROWDN_SILVER", Ico, 5, 3, 24},
    {u"ARROWDN_BLUE", Ico, 5, 3, 24},
    {u"ARROWDN_LEAD", Ico, 5, 3, 24},
    {u"ARROWDN_OVER", Ico, 5, 3, 24},
    {u"PROGRESS_NORMAL", ImageFormat::Jpeg, 90, 8, 0},
    {u"PROGRESS_ABNORMAL", ImageFormat::Jpeg, 90, 8, 0},
    {u"LISTDN_NORMAL", Ico, 7, 4, 24},
    {u"LISTDN_MOUSEOVER", Ico, 7, 4, 24},
    {u"LISTDN_MOUSEDOWN", Ico, 7, 4, 24},
    {u"SORT_DOWN", Ico, 7, 5, 24},
    {u"SORT_UP", Ico, 7, 5, 24},
    {u"EDIT_NORMAL", Ico, 16, 16, 24},
    {u"EDIT_OVER", Ico, 16, 16, 24},
    {u"OPTION0_ENABLE", Ico, 14, 14, 32},
    {u"OPTION1_ENABLE", Ico, 14, 14, 32},
    {u"OPTION0_DISABLE", Ico, 14, 14, 32},
    {u"OPTION1_DISABLE", Ico, 14, 14, 32},
    {u"SWITCH_OFF_12", ImageFormat::Png, 22, 12, 0},
    {u"SWITCH_ON_12", ImageFormat::Png, 22, 12, 0},
    {u"SWITCH_OFF_DISABLE_12", ImageFormat::Png, 22, 12, 0},
    {u"SWITCH_ON_DISABLE_12", ImageFormat::Png, 22, 12, 0},
    {u"POPDOWN_NORMAL", Ico, 7, 4, 24},
    {u"POPDOWN_DISABLE", Ico, 7, 4, 24},
    {u"SWITCH_ON_ROUND_12", ImageFormat::Png, 22, 12, 0},
    {u"SWITCH_OFF_ROUND_12", ImageFormat::Png, 22, 12, 0},
    {u"SWITCH_ON_10", ImageFormat::Png, 18, 10, 0},
    {u"SWITCH_OFF_10", ImageFormat::Png, 18, 10, 0},
    {u"SWITCH_ON_ROUND_10", ImageFormat::Png, 18, 10, 0},
    {u"SWITCH_OFF_ROUND_10", ImageFormat::Png, 18, 10, 0},
}};

// The accessors' slots, one each (the two switch resources of the cells and
// of the bar's buttons have a slot apiece).
enum Slot : std::size_t {
    // The values index the arrays in Slots directly, so they must run from 0 without gaps; new
    // slots go before SlotCount.
    sPlus,
    sMinus,
    sCollapsedNodes,
    sExpandedNodes,
    sPlusCollapsed,
    sPlusExpanded,
    sMinusCollapsed,
    sMinusExpanded,
    sAddSubNodes,
    sSubNodesCollapsed,
    sSubNodesExpanded,
    sPlusAddSubNodes,
    sMinusAddSubNodes,
    sLock,
    sExcalmatory,
    sQuestion,
    sAccept,
    sCheck0Enable,
    sCheck1Enable,
    sCheck2Enable,
    sCheck0Disable,
    sCheck1Disable,
    sCheck2Disable,
    sArrowDnBlack,
    sArrowDnSilver,
    sArrowDnBlue,
    sArrowDnLead,
    sArrowDnOver,
    sProgressNormal,
    sProgressAbnormal,
    sListDnNormal,
    sListDnMouseOver,
    sListDnMouseDown,
    sSortDown,
    sSortUp,
    sEditNormal,
    sEditOver,
    sOption0Enable,
    sOption1Enable,
    sOption0Disable,
    sOption1Disable,
    // From here to sCellSwitchOnDisable12 the slots are used with ImageSlot, and the same
    // resources as the first two are loaded again for the bar's buttons further down.
    sCellSwitchOff12,
    sCellSwitchOn12,
    sCellSwitchOffDisable12,
    sCellSwitchOnDisable12,
    sPopDownNormal,
    sPopDownDisable,
    // From here on a slot's number no longer matches its resource's index in Resources, because
    // these two slots reuse names listed earlier: sButtonSwitchOnRound12 is 49, while
    // SWITCH_ON_ROUND_12 is entry 47. Never use a Slot to index Resources.
    sButtonSwitchOn12,
    sButtonSwitchOff12,
    sButtonSwitchOnRound12,
    sButtonSwitchOffRound12,
    sButtonSwitchOn10,
    sButtonSwitchOff10,
    sButtonSwitchOnRound10,
    sButtonSwitchOffRound10,
    SlotCount
};
// The 53 resources plus the two that fill a second slot make 55. A slot added or dropped stops the
// build here until the number is brought into line.
static_assert(SlotCount == 55);

// The cache of one thread. Each of the three arrays has room for every slot, so a slot number
// indexes any of them without conversion; a slot is filled only in the array of its own kind, and
// its entries in the other two stay null.
struct Slots {
    Slots() {
        // The drawing layer's tables must outlive the objects kept here: they
        // are made before this, so that they end after it when the thread ends.
        DestroyIcon(HICON{});
        // These calls pass null handles and are made only for their side effect of setting up the
        // tables, so they must not be dropped as useless.
        DeleteObject(HGDIOBJ{});
        DeleteDC(HDC{});
    }
    std::array<StdPicture, SlotCount> pictures;
    std::array<Icon, SlotCount> icons;
    std::array<Image, SlotCount> images;
};

// Gives the calling thread's cache, built the first time that thread asks for an image. Since
// threads do not share it, the loaders need no lock, but two threads get distinct objects for the
// same accessor.
Slots& TheSlots() {
    thread_local Slots slots;
    return slots;
}

// Returns the slot's picture, loading it if the slot is still null. Three sources are tried in
// turn: the custom resource, the library's own icon, and an empty Picture, so that a failed load
// still fills the slot and is not repeated at every drawing.
StdPicture PictureSlot(Slot slot, std::u16string_view resource) {
    // A reference, so that the assignments below store into the cache and not into a local copy.
    StdPicture& p = TheSlots().pictures[slot];
    if (!p) {
        p = mdlFunction::LoadCustomResPicture(resource);
        // LoadCustomResPicture has already tried the fallback icon if the resource is missing; a
        // null from it means either unreadable bytes or a fallback that failed too.
        if (!p) {
            // Bytes that are no picture: the library's own icon, as for a
            // missing resource.
            try {
                p = container::LoadResPicture(LibraryResourceModule, u"RIRED_ADI_ZOVUDU",
                                              container::vbResIcon);
            } catch (const base::ErrorInfo&) {
                // An empty object in place of null lets callers use the result without a null
                // test, and makes the slot count as filled from now on.
                p = std::make_shared<container::Picture>();
            }
        }
    }
    return p;
}

// Returns the slot's icon holder, creating and loading it on the first call.
Icon IconSlot(Slot slot, std::u16string_view resource) {
    Icon& i = TheSlots().icons[slot];
    if (!i) {
        // The holder is stored before it is loaded. If LoadFromRes throws, the slot is no longer
        // null, so later calls skip the load and return the unloaded holder without an error.
        i = std::make_shared<c32Icon>();
        i->LoadFromRes(resource);
    }
    return i;
}

// Returns the slot's image object, creating it on the first call. As with the icons, the object is
// in the slot before its load runs, so a load is tried once per thread and slot whatever its
// outcome.
Image ImageSlot(Slot slot, std::u16string_view resource) {
    Image& i = TheSlots().images[slot];
    if (!i) {
        i = std::make_shared<pixmora::cPixImageEx>(pixmora::eImageVariant::Tavorin);
        // The outcome of the load is not looked at here; the object is returned either way.
        i->LoadPicture_Resource(std::u16string(resource), std::u16string(u"CUSTOM"), LibraryResourceModule,
                                32, 32, 0, 0, 32);
    }
    return i;
}

// --- the file types -----------------------------------------------------------------

struct FileType {
    std::u16string_view extension; // lower case
    std::u16string_view icon;
};

// Shared by the icon list and the lookup's fallback, so both name the same resource.
constexpr std::u16string_view PlainFile = u"FILETYPE_FILE";

// The distinct icon names, 12 in all. A new name used in FileTypes must be added here as well,
// since NamedImages does not cover these icons and nothing ties the two tables together at build
// time.
constexpr std::array<std::u16string_view, 12> FileTypeIcons{
    PlainFile,       u"FILETYPE_TEXT",     u"FILETYPE_DOCUMENT", u"FILETYPE_SHEET",
    u"FILETYPE_PDF", u"FILETYPE_PICTURE",  u"FILETYPE_ARCHIVE",  u"FILETYPE_PROGRAM",
    u"FILETYPE_WEB", u"FILETYPE_DATABASE", u"FILETYPE_PROJECT",  u"FILETYPE_REPORT",
};

// Many extensions map to one icon. Entries must be in lower case and without a dot, because the
// lookup lowers only the extension it is given and then compares whole texts.
constexpr FileType FileTypes[] = {
    {u"txt", u"FILETYPE_TEXT"},        {u"log", u"FILETYPE_TEXT"},       {u"ini", u"FILETYPE_TEXT"},
    {u"cfg", u"FILETYPE_TEXT"},        {u"md", u"FILETYPE_TEXT"},        {u"sql", u"FILETYPE_TEXT"},
    {u"doc", u"FILETYPE_DOCUMENT"},    {u"docx", u"FILETYPE_DOCUMENT"},  {u"rtf", u"FILETYPE_DOCUMENT"},
    {u"wps", u"FILETYPE_DOCUMENT"},    {u"odt", u"FILETYPE_DOCUMENT"},   {u"xls", u"FILETYPE_SHEET"},
    {u"xlsx", u"FILETYPE_SHEET"},      {u"csv", u"FILETYPE_SHEET"},      {u"et", u"FILETYPE_SHEET"},
    {u"ods", u"FILETYPE_SHEET"},       {u"pdf", u"FILETYPE_PDF"},        {u"bmp", u"FILETYPE_PICTURE"},
    {u"jpg", u"FILETYPE_PICTURE"},     {u"jpeg", u"FILETYPE_PICTURE"},   {u"png", u"FILETYPE_PICTURE"},
    {u"gif", u"FILETYPE_PICTURE"},     {u"ico", u"FILETYPE_PICTURE"},    {u"cur", u"FILETYPE_PICTURE"},
    {u"tga", u"FILETYPE_PICTURE"},     {u"tif", u"FILETYPE_PICTURE"},    {u"tiff", u"FILETYPE_PICTURE"},
    {u"zip", u"FILETYPE_ARCHIVE"},     {u"rar", u"FILETYPE_ARCHIVE"},    {u"7z", u"FILETYPE_ARCHIVE"},
    {u"gz", u"FILETYPE_ARCHIVE"},      {u"tar", u"FILETYPE_ARCHIVE"},    {u"cab", u"FILETYPE_ARCHIVE"},
    {u"exe", u"FILETYPE_PROGRAM"},     {u"com", u"FILETYPE_PROGRAM"},    {u"bat", u"FILETYPE_PROGRAM"},
    {u"cmd", u"FILETYPE_PROGRAM"},     {u"dll", u"FILETYPE_PROGRAM"},    {u"ocx", u"FILETYPE_PROGRAM"},
    {u"msi", u"FILETYPE_PROGRAM"},     {u"sh", u"FILETYPE_PROGRAM"},     {u"htm", u"FILETYPE_WEB"},
    {u"html", u"FILETYPE_WEB"},        {u"mht", u"FILETYPE_WEB"},        {u"xml", u"FILETYPE_WEB"},
    {u"url", u"FILETYPE_WEB"},         {u"db", u"FILETYPE_DATABASE"},    {u"udb", u"FILETYPE_DATABASE"},
    {u"mdb", u"FILETYPE_DATABASE"},    {u"accdb", u"FILETYPE_DATABASE"}, {u"dbf", u"FILETYPE_DATABASE"},
    {u"sqlite", u"FILETYPE_DATABASE"}, {u"tc", u"FILETYPE_PROJECT"},     {u"region", u"FILETYPE_REPORT"},
    {u"page", u"FILETYPE_REPORT"},     {u"pages", u"FILETYPE_REPORT"},   {u"bll", u"FILETYPE_REPORT"},
};

} // namespace

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const NamedImage> NamedImages() {
    return Resources;
}

std::span<const std::u16string_view> FileTypeIconNames() {
    return FileTypeIcons;
}

// Lowers the extension and walks the table to the first equal entry: "XLSX" becomes "xlsx" and
// gives FILETYPE_SHEET. The result views a string literal, not the temporary lower-case text, so
// callers may keep it.
std::u16string_view FileTypeIconName(std::u16string_view extension) {
    std::u16string lower = base::LCase(extension);
    for (const FileType& t : FileTypes) {
        if (t.extension == lower) {
            return t.icon;
        }
    }
    // Reached by an empty extension, an unknown one, and one passed with its dot, such as ".txt".
    return PlainFile;
}

// Unlike the named images, nothing is cached here: each call loads, draws and releases one icon,
// so the handle never leaves this function.
void DrawFileTypeIcon(HDC hdc, int32_t x, int32_t y, std::u16string_view extension) {
    // A new handle for each drawing, destroyed after it.
    HICON icon(container::LoadImage(LibraryResourceModule, FileTypeIconName(extension), container::IMAGE_ICON,
                                    16, 16, 0));
    // Without an icon nothing is drawn and the area keeps what it had.
    if (!icon) {
        return;
    }
    // The size is given as 16 × 16 explicitly, matching the size asked for at loading. DI_NORMAL
    // draws the image through its mask, so transparent pixels leave the background as it is.
    DrawIconEx(hdc, x, y, icon, 16, 16, 0, HBRUSH{}, DI_NORMAL);
    // The handle belongs to this call; without this each drawn node would leave one icon behind.
    DestroyIcon(icon);
}

// clang-format off
StdPicture PlusPicture() { return PictureSlot(sPlus, u"PLUS"); }
// In each accessor the slot and the resource name must belong together. Two accessors sharing a
// slot would both return whichever image was loaded first.
StdPicture MinusPicture() { return PictureSlot(sMinus, u"MINUS"); }
StdPicture CollapsedNodesPicture() { return PictureSlot(sCollapsedNodes, u"COLLAPSEDNODES"); }
StdPicture ExpandedNodesPicture() { return PictureSlot(sExpandedNodes, u"EXPANDEDNODES"); }
StdPicture PlusCollapsedPicture() { return PictureSlot(sPlusCollapsed, u"PLUSCOLLAPSED"); }
StdPicture PlusExpandedPicture() { return PictureSlot(sPlusExpanded, u"PLUSEXPANDED"); }
StdPicture MinusCollapsedPicture() { return PictureSlot(sMinusCollapsed, u"MINUSCOLLAPSED"); }
StdPicture MinusExpandedPicture() { return PictureSlot(sMinusExpanded, u"MINUSEXPANDED"); }
StdPicture AddSubNodesPicture() { return PictureSlot(sAddSubNodes, u"ADDSUBNODES"); }
StdPicture SubNodesCollapsedPicture() { return PictureSlot(sSubNodesCollapsed, u"SUBNODESCOLLAPSED"); }
StdPicture SubNodesExpandedPicture() { return PictureSlot(sSubNodesExpanded, u"SUBNODESEXPANDED"); }
StdPicture PlusAddSubNodesPicture() { return PictureSlot(sPlusAddSubNodes, u"PLUSADDSUBNODES"); }
StdPicture MinusAddSubNodesPicture() { return PictureSlot(sMinusAddSubNodes, u"MINUSADDSUBNODES"); }
StdPicture LockPicture() { return PictureSlot(sLock, u"LOCK"); }
StdPicture ExcalmatoryPicture() { return PictureSlot(sExcalmatory, u"EXCALMATORY"); }
StdPicture QuestionPicture() { return PictureSlot(sQuestion, u"QUESTION"); }
StdPicture AcceptPicture() { return PictureSlot(sAccept, u"ACCEPT"); }
StdPicture Check0EnablePicture() { return PictureSlot(sCheck0Enable, u"CHECK0_ENABLE"); }
StdPicture Check1EnablePicture() { return PictureSlot(sCheck1Enable, u"CHECK1_ENABLE"); }
StdPicture Check2EnablePicture() { return PictureSlot(sCheck2Enable, u"CHECK2_ENABLE"); }
StdPicture Check0DisablePicture() { return PictureSlot(sCheck0Disable, u"CHECK0_DISABLE"); }
StdPicture Check1DisablePicture() { return PictureSlot(sCheck1Disable, u"CHECK1_DISABLE"); }
StdPicture Check2DisablePicture() { return PictureSlot(sCheck2Disable, u"CHECK2_DISABLE"); }
StdPicture ArrowDnBlackPicture() { return PictureSlot(sArrowDnBlack, u"ARROWDN_BLACK"); }
StdPicture ArrowDnSilverPicture() { return PictureSlot(sArrowDnSilver, u"ARROWDN_SILVER"); }
StdPicture ArrowDnBluePicture() { return PictureSlot(sArrowDnBlue, u"ARROWDN_BLUE"); }
StdPicture ArrowDnLeadPicture() { return PictureSlot(sArrowDnLead, u"ARROWDN_LEAD"); }
StdPicture ArrowDnOverPicture() { return PictureSlot(sArrowDnOver, u"ARROWDN_OVER"); }
// The two progress images are JPEG data, yet go through PictureSlot like the icons, because
// LoadCustomResPicture picks the reader from the bytes.
StdPicture ProgressNormalPicture() { return PictureSlot(sProgressNormal, u"PROGRESS_NORMAL"); }
StdPicture ProgressAbnormalPicture() { return PictureSlot(sProgressAbnormal, u"PROGRESS_ABNORMAL"); }
StdPicture ListDnNormalPicture() { return PictureSlot(sListDnNormal, u"LISTDN_NORMAL"); }
StdPicture ListDnMouseOverPicture() { return PictureSlot(sListDnMouseOver, u"LISTDN_MOUSEOVER"); }
StdPicture ListDnMouseDownPicture() { return PictureSlot(sListDnMouseDown, u"LISTDN_MOUSEDOWN"); }
StdPicture SortDownPicture() { return PictureSlot(sSortDown, u"SORT_DOWN"); }
StdPicture SortUpPicture() { return PictureSlot(sSortUp, u"SORT_UP"); }
StdPicture EditNormalPicture() { return PictureSlot(sEditNormal, u"EDIT_NORMAL"); }
StdPicture EditOverPicture() { return PictureSlot(sEditOver, u"EDIT_OVER"); }
// The option images go through IconSlot: they are the 32-bit entries of Resources, and a missing
// one raises an error here instead of falling back to the library's icon.
Icon Option0EnableIcon() { return IconSlot(sOption0Enable, u"OPTION0_ENABLE"); }
Icon Option1EnableIcon() { return IconSlot(sOption1Enable, u"OPTION1_ENABLE"); }
Icon Option0DisableIcon() { return IconSlot(sOption0Disable, u"OPTION0_DISABLE"); }
Icon Option1DisableIcon() { return IconSlot(sOption1Disable, u"OPTION1_DISABLE"); }
// The switches are PNG data and need ImageSlot.
Image CellSwitchOff12Image() { return ImageSlot(sCellSwitchOff12, u"SWITCH_OFF_12"); }
Image CellSwitchOn12Image() { return ImageSlot(sCellSwitchOn12, u"SWITCH_ON_12"); }
Image CellSwitchOffDisable12Image() { return ImageSlot(sCellSwitchOffDisable12, u"SWITCH_OFF_DISABLE_12"); }
Image CellSwitchOnDisable12Image() { return ImageSlot(sCellSwitchOnDisable12, u"SWITCH_ON_DISABLE_12"); }
StdPicture PopDownNormalPicture() { return PictureSlot(sPopDownNormal, u"POPDOWN_NORMAL"); }
StdPicture PopDownDisablePicture() { return PictureSlot(sPopDownDisable, u"POPDOWN_DISABLE"); }
// This and the next accessor load the same resources as the cell's versions, but into slots of
// their own, so the bar's buttons and the cells hold separate objects.
Image ButtonSwitchOn12Image() { return ImageSlot(sButtonSwitchOn12, u"SWITCH_ON_12"); }
Image ButtonSwitchOff12Image() { return ImageSlot(sButtonSwitchOff12, u"SWITCH_OFF_12"); }
Image ButtonSwitchOnRound12Image() { return ImageSlot(sButtonSwitchOnRound12, u"SWITCH_ON_ROUND_12"); }
Image ButtonSwitchOffRound12Image() { return ImageSlot(sButtonSwitchOffRound12, u"SWITCH_OFF_ROUND_12"); }
Image ButtonSwitchOn10Image() { return ImageSlot(sButtonSwitchOn10, u"SWITCH_ON_10"); }
Image ButtonSwitchOff10Image() { return ImageSlot(sButtonSwitchOff10, u"SWITCH_OFF_10"); }
Image ButtonSwitchOnRound10Image() { return ImageSlot(sButtonSwitchOnRound10, u"SWITCH_ON_ROUND_10"); }
Image ButtonSwitchOffRound10Image() { return ImageSlot(sButtonSwitchOffRound10, u"SWITCH_OFF_ROUND_10"); }
// clang-format on

StdPicture ArrowDnPictureForTheme(std::u16string_view themeName) {
    // The name is resolved to its traits once, and the tests below run on those traits and not on
    // the text.
    const gdi::ThemeTraits& theme = gdi::ThemeOf(themeName);
    if (theme.Is(ThemeId::Black)) {
        return ArrowDnBlackPicture();
    }
    if (theme.Is(ThemeId::Blue)) {
        return ArrowDnBluePicture();
    }
    // A trait and not a single theme, so several themes can share the lead arrow. It is tested
    // after Blue, which therefore keeps its own arrow whatever this trait says.
    if (theme.deepBlue) {
        return ArrowDnLeadPicture();
    }
    // Themes that match none of the tests end here. The "over" arrow is not chosen by theme;
    // callers ask for it by its own accessor.
    return ArrowDnSilverPicture();
}

} // namespace tavorin::mdlFileTypeIcon
