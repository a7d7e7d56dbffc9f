// Test support: the command-line tools the tests read their output files back
// with, poppler's pdfinfo and pdftotext for a printed PDF among them. Each
// tool writes to a file of the test's own folder, whose text is handed back.
//
//     if (!testsupport::HasPdfTools())
//         GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
//     const std::string info = testsupport::PdfInfo(pdf, dir / "info.txt");
//     EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs `argv` with `out` as its last argument and returns what was written to
// `out`; empty when the program could not run or did not exit with 0.
std::string RunTool(const std::vector<std::string>& argv, const std::filesystem::path& out);

// True when pdfinfo (and with it pdftotext) can be started.
bool HasPdfTools();

// What pdfinfo says of `pdf` (pages, page size ...), through the file `out`.
std::string PdfInfo(const std::filesystem::path& pdf, const std::filesystem::path& out);

// The text of `pdf`, of page `page` alone where it is above 0, through the file `out`.
std::string PdfText(const std::filesystem::path& pdf, const std::filesystem::path& out, int page = 0);

} // namespace testsupport
