// clsThemeColor: how a host sets the grid library's theme and switches.
//
// Every instance works on the same library-wide values of its thread
// (mdlThemeColor); the application creates one and sets the theme and
// switches when it starts or changes its look. The setters only store their
// value: controls already shown pick it up at their next painting or, for the
// row height, when they are created; the Office 2016 white mode takes effect at
// the next recomputation of the palette. The class also offers the host a few
// library services: the palette colours, node and cell copies between node
// stores, the file dialogs, the default font name, a clipboard replacement and line-break
// trimming. No member raises errors of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gridlib/services/ClipboardObject.h"
#include "platform/container/Variant.h"
#include "platform/user/User.h"

namespace tavorin {

class SuperNodes;

class clsThemeColor {
public:
    void SetTavorinGridColor(int32_t lRamoraGridColor);
    void SetTavorinRowHeight(int32_t lRowHeight);
    void SetTavorinInterlacedGridBackColor(int16_t iInterlacedGridBackColor);
    void SetTavorinFlatMode(bool bFlatMode);
    void SetTavorinHighLightMode(bool bHighLightMode);
    // Stores the theme name and recomputes the palette.
    void SetTavorinThemeColor(std::u16string_view ThemeColorFlag);
    // The copies between node stores: defined with the node store
    // (gridlib/nodes/clsThemeColorNodes.cpp), which this layer stands below.
    // toNodes becomes a copy of fromNodes.
    void CloneSubNodes(const SuperNodes& fromNodes, SuperNodes& toNodes);
    // The source node's record, through a zeroed record, over the destination
    // node (which keeps its place in its tree and its display state).
    void CopyNode(const SuperNodes& sourNodes, int32_t sourIndex, SuperNodes& destNodes, int32_t destIndex);
    // The source cell's record, through a zeroed record, over the destination cell.
    void CopySubItem(const SuperNodes& sourNodes, int32_t sourIndex, int32_t sourCol, SuperNodes& destNodes,
                     int32_t destIndex, int32_t destCol);
    int32_t GetGlobalDarkColor() const;
    int32_t GetGlobalLightColor() const;
    int32_t GetGlobalBorderColor() const;
    void SetTavorinOffice2016Style(bool bOffice2016Style);
    // The library's save and open dialogs (mdlDialog), arguments passed on as they are.
    std::u16string GetGlobalSaveFileName(HWND WinHwnd, std::u16string_view sDialogTitle,
                                         std::u16string& iniDir, const container::Variant& FilterStr,
                                         const container::Variant& flag,
                                         std::u16string_view iniFileTitle) const;
    std::u16string GetGlobalOpenFileName(HWND WinHwnd, std::u16string_view sDialogTitle,
                                         std::u16string& iniDir, const container::Variant& FilterStr,
                                         const container::Variant& flag) const;
    void SetTavorinOffice2016WhiteMode(int16_t bOffice2016WhiteMode);
    void SetTavorinNoVertGridLines(bool bNoVertGridLines);
    void SetTavorinMultiSelectedBackColor(int32_t lMultiSelectedBackColor);
    void SetTavorinDontDrawFixedColBackColor(bool bDontDrawFixedColBackColor);
    void SetTavorinDontDrawHeaderBackColor(bool bDontDrawHeaderBackColor);
    void SetTavorinThinFocusRectLine(bool bThinFocusRectLine);
    // Forgets this instance's and the library's cached font names, then stores the value.
    void SetGlobalUseSystemFontProperty(int16_t iUseSystemFont);
    // This instance's cached name, first taken from mdlDeclare::GetUIFontName.
    std::u16string GetDefaultFontName();
    // Must come before the library's first clipboard use on the thread.
    void SetGlobalUniClipboard(std::shared_ptr<ClipboardObject> glbClipboard);
    std::u16string TrimCrLf(std::u16string_view sText) const;

private:
    std::u16string defaultFontName_;
};

} // namespace tavorin
