// The clipboard object that every copy and paste of the grid library goes
// through.
//
// Controls use three members of it: Clear, SetText and GetText. A host may
// supply its own object (clsThemeColor::SetGlobalUniClipboard) before the first
// copy or paste of any control of its thread; otherwise the platform clipboard
// serves (PlatformClipboard). mdlDeclare::GetClipboardObject decides which, once
// per thread.
#pragma once

#include <string>
#include <string_view>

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
};

// The platform clipboard as a clipboard object: Unicode text, and GBK text
// from programs that offer only that.
class PlatformClipboard : public ClipboardObject {
public:
    void Clear() override;
    void SetText(std::u16string_view text) override;
    std::u16string GetText() override;
};

} // namespace tavorin
