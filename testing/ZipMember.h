// Test support: the text of one member of a ZIP file (an .xlsx workbook, for
// one), read with libzip; the test fails when the file or the member is
// missing. Link PkgConfig::LIBZIP.
#pragma once

#include <zip.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline std::string ZipMember(const std::filesystem::path& file, const char* name) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        ADD_FAILURE() << file << " is not a ZIP file (" << err << ")";
        return {};
    }
    std::string text;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(za, name, 0);
        text.resize(std::size_t(st.size));
        if (!f || zip_fread(f, text.data(), text.size()) != zip_int64_t(text.size()))
            ADD_FAILURE() << name << " could not be read";
        if (f)
            zip_fclose(f);
    } else {
        ADD_FAILURE() << name << " is missing from " << file;
    }
    zip_close(za);
    return text;
}

} // namespace testsupport
