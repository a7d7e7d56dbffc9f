// The clipboard object that every copy and paste of the grid library goes
// through.
//
// Controls use three members of it: Clear, SetText and GetText; the tree-grid
// copies through ReplaceText, which is Clear and SetText for a host's object
// and one opening of the clipboard for the platform's. A host may supply its
// own object (clsThemeColor::SetGlobalUniClipboard) before the first copy or
// paste of any control of its thread; otherwise the platform clipboard serves
// (PlatformClipboard). mdlDeclare::GetClipboardObject decides which, once per
// thread.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/base/IgnoredFailure.h"

namespace tavorin {

class ClipboardObject {
public:
    virtual ~ClipboardObject() = default;
    // Empties the clipboard.
    virtual void Clear() = 0;
    // Puts the text on the clipboard (as Unicode text).
    virtual void SetText(std::u16string_view text) = 0;
    // The text on the clipboard; empty when there is none.
    virtual std::u16string GetText() = 0;
    // Empties the clipboard and puts the text on it: Clear, then SetText even
    // when Clear fails, unless the object does both at once.
    virtual void ReplaceText(std::u16string_view text) {
        try {
            Clear();
        } catch (const std::exception&) {
            base::TraceIgnoredFailure();
        }
        SetText(text);
    }
};

// The platform clipboard as a clipboard object: Unicode text, and GBK text
// from programs that offer only that.
class PlatformClipboard : public ClipboardObject {
public:
    void Clear() override;
    void SetText(std::u16string_view text) override;
    std::u16string GetText() override;
    // Both in one opening of the clipboard.
    void ReplaceText(std::u16string_view text) override;
};

} // namespace tavorin
