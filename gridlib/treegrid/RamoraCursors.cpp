// The tree-grid's own pointers (the library's cursor resources 101 to 109)
// and the host's entry points of OLE drag and drop: a drag started from the
// control and the drop mode through which it takes drops. The dragged data is
// the host's business: it fills the drag's data object in OLEStartDrag (and
// OLESetData) and reads the dropped one in OLEDragOver and OLEDragDrop.
#include "gridlib/services/mdlFunction.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/user/DragDrop.h"

namespace tavorin {

namespace {

// The modifier masks of MK_* key flags: Button 1 left, 2 right, 4 middle; Shift 1, Ctrl 2.
void ButtonsOf(DWORD keys, int16_t& button, int16_t& shift) {
    button = static_cast<int16_t>(((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0) |
                                  ((keys & MK_MBUTTON) ? 4 : 0));
    shift = static_cast<int16_t>(((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0));
}

// The control's drop target in manual drop mode: every notification goes to
// the host as OLEDragOver (state 0 enter, 1 leave, 2 over) or OLEDragDrop.
class GridDropTarget final : public user::DropTarget {
    // A host may keep the data object past the drag: it keeps a copy of the
    // drag's data then, whatever way the notification ends.
    struct Detaching {
        const std::shared_ptr<container::DataObject>& data;
        ~Detaching() {
            if (data)
                data->Detach();
        }
    };

public:
    explicit GridDropTarget(std::weak_ptr<Ramora> grid) : grid_(std::move(grid)) {}

    DWORD DragEnter(const user::DragData& data, DWORD keys, POINT screen, DWORD allowed) override {
        data_ = container::DataObject::View(data);
        return Over(keys, screen, allowed, 0);
    }
    DWORD DragOver(DWORD keys, POINT screen, DWORD allowed) override {
        return Over(keys, screen, allowed, 2);
    }
    void DragLeave() override {
        const std::shared_ptr<container::DataObject> left = data_;
        const Detaching detaching{left};
        Over(0, last_, 0, 1);
        data_.reset();
    }
    DWORD Drop(const user::DragData& data, DWORD keys, POINT screen, DWORD allowed) override {
        std::shared_ptr<container::DataObject> dropped =
            data_ && &data_->Data() == &data ? std::move(data_) : container::DataObject::View(data);
        data_.reset();
        const Detaching detaching{dropped};
        auto grid = grid_.lock();
        if (!grid)
            return user::DROPEFFECT_NONE;
        int32_t effect = static_cast<int32_t>(allowed);
        int16_t button = 0, shift = 0;
        float x = 0, y = 0;
        Position(*grid, keys, screen, button, shift, x, y);
        grid->Events().OLEDragDrop(dropped, effect, button, shift, x, y);
        return static_cast<DWORD>(effect);
    }

private:
    DWORD Over(DWORD keys, POINT screen, DWORD allowed, int16_t state) {
        auto grid = grid_.lock();
        if (!grid)
            return user::DROPEFFECT_NONE;
        last_ = screen;
        int32_t effect = static_cast<int32_t>(allowed);
        int16_t button = 0, shift = 0;
        float x = 0, y = 0;
        Position(*grid, keys, screen, button, shift, x, y);
        grid->Events().OLEDragOver(data_, effect, button, shift, x, y, state);
        return static_cast<DWORD>(effect);
    }
    static void Position(Ramora& grid, DWORD keys, POINT screen, int16_t& button, int16_t& shift, float& x,
                         float& y) {
        ButtonsOf(keys, button, shift);
        ScreenToClient(grid.hWnd(), &screen);
        x = static_cast<float>(screen.x / static_cast<double>(grid.GetFactorX()));
        y = static_cast<float>(screen.y / static_cast<double>(grid.GetFactorY()));
    }

    std::weak_ptr<Ramora> grid_;
    POINT last_{};
    // The data of the drag over the control, from its entry to its leave or drop.
    std::shared_ptr<container::DataObject> data_;
};

// The control as the source of a drag: the feedback goes to the host.
class GridDropSource final : public user::DropSource {
public:
    explicit GridDropSource(Ramora& grid) : grid_(grid) {}
    void GiveFeedback(DWORD effect) override {
        int32_t e = static_cast<int32_t>(effect);
        bool defaultCursors = true;
        grid_.Events().OLEGiveFeedback(e, defaultCursors);
    }

private:
    Ramora& grid_;
};

} // namespace

void Ramora::SetResourceCursor(int32_t number) {
    SetLibraryCursor(*this, number);
}

void Ramora::OLEDrag() {
    auto data = std::make_shared<container::DataObject>();
    int32_t allowed = static_cast<int32_t>(user::DROPEFFECT_COPY | user::DROPEFFECT_MOVE);
    Events().OLEStartDrag(data, allowed);
    if (allowed == 0)
        return;
    // A format offered without its data is asked of the host when a target reads it.
    data->OnRender([this, &data](int16_t format) {
        int16_t asked = format;
        Events().OLESetData(data, asked);
    });
    data->SetAccess(container::DataObject::Access::ReadOnly);
    GridDropSource source(*this);
    DWORD effect = user::DROPEFFECT_NONE;
    const HRESULT result = user::DoDragDrop(data->Data(), source, static_cast<DWORD>(allowed), &effect);
    data->OnRender(nullptr);
    int32_t done = result == user::DRAGDROP_S_DROP ? static_cast<int32_t>(effect) : 0;
    Events().OLECompleteDrag(done);
}

void Ramora::SetOLEDropMode(int16_t iMode) {
    oleDropMode_ = iMode;
    if (!hWnd())
        return;
    if (iMode == 1)
        user::RegisterDragDrop(hWnd(), std::make_shared<GridDropTarget>(weak_from_this()));
    else
        user::RevokeDragDrop(hWnd());
}

} // namespace tavorin
