// CellEditorList: the drop-down list that the combo-box editor (XPCombox) and
// the text editor (cText) keep in a hidden combo box (Combo1), with the
// members by which their hosts fill, size, open and read it.
//
// The list opens below the editor (where the editor's layout puts the hidden
// combo) while the combo itself stays hidden. DropDowned says whether
// ShowDropDownBox or HideDropDownBox came last; the user opening or closing
// the list, or choosing from it, does not change it. Writing ListIndex
// chooses that entry as a user's pick does (the editor's choice handling
// runs); errors of the combo (an index out of range) reach the caller.
//
// Until SetComboHeight is called the list opens with up to DefaultListRows
// rows. The keys reach the list as they reach the platform's combo box
// (ListKey): F4 or Alt+Up/Down opens or closes it, and while it is open the
// arrows, the page keys, Home and End move in it, Enter chooses and Escape
// closes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/container/ComboBox.h"

namespace tavorin {

class CellEditorList {
public:
    // True after ShowDropDownBox, False after HideDropDownBox.
    bool DropDowned = false;

    void ShowDropDownBox();
    // Closes the list when it is open; DropDowned becomes False either way.
    void HideDropDownBox();
    // The open list's height: VisRowNumbers rows of the height of "J" in the
    // editor's font plus 4 pixels.
    void SetComboHeight(int32_t VisRowNumbers);
    // Widens the open list to its widest entry (plus a vertical scroll bar's
    // width above 8 entries) when the editor is narrower.
    void SetComboFitWidth();
    // At `Index` (0 .. ListCount), or at the end.
    void AddItem(std::u16string_view Item, std::optional<int32_t> Index = std::nullopt);
    void RemoveItem(int32_t Index);
    void Clear();
    // -1 for none.
    int16_t ListIndex() const;
    void SetListIndex(int16_t value);
    int32_t ListCount() const;
    std::u16string List(int32_t Index) const;
    void SetList(int32_t Index, std::u16string_view value);

    container::ComboBox& Combo1() const { return *combo1_; }

    static constexpr int32_t DefaultListRows = 8;

protected:
    CellEditorList() = default;
    ~CellEditorList() = default;
    // The editor's hidden combo, and the surface whose font measures the list.
    void AttachList(container::ComboBox& combo, container::Surface& measuring);
    // Gives the key to the list when the list takes it (Shift holds the
    // vbAltMask bit for Alt); true when it did.
    bool ListKey(int16_t KeyCode, int16_t Shift);

private:
    container::ComboBox* combo1_ = nullptr;
    container::Surface* measuring_ = nullptr;
    bool heightSet_ = false;
    bool forwarding_ = false;
};

} // namespace tavorin
