// Ini files in section/key form, UTF-8 on disk (a file that is not UTF-8 is
// read as GBK). Names compare without case; a value is at most 255 units and is
// cut at the first NUL; a missing file, section or key, or an empty value, gives
// the default. Writing keeps every other section and key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace base {

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, const std::filesystem::path& file);
// The leading integer of the value: the default when the key is missing or empty, 0 when
// the value does not start with a number.
int32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int32_t defaultValue,
                             const std::filesystem::path& file);
// Creates the file and section as needed. Returns false when the file cannot be written.
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key,
                               std::u16string_view value, const std::filesystem::path& file);

} // namespace base
