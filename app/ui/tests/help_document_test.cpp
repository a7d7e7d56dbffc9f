// The help document: the writer's reading of its source markup, and the
// document the build made, read back by independent readers where the
// machine has them (the python-docx module; LibreOffice's converter to
// text) with the headings, their levels and the tables of the source.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/resources/DocxWriter.h"
#include "platform/base/Process.h"

namespace ferlan::docx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path ShippedDocument() {
    return fs::path(FERLAN_PROGRAM_DIR) / "ccdata" / "调差软件帮助文件.docx";
}

std::vector<Block> SourceBlocks() {
    return Parse(ReadText(fs::path(FERLAN_SOURCE_DIR) / "data/help/HelpDocument.txt"));
}

// A text as the document shows it: the bold marks are not text.
std::string Shown(std::string text) {
    for (std::size_t at; (at = text.find("**")) != std::string::npos;)
        text.erase(at, 2);
    return text;
}

bool Exists(const std::string& command) {
    return base::RunAndWait({"sh", "-c", command + " >/dev/null 2>&1"}) == 0;
}

TEST(HelpDocumentSource, EveryKindOfBlockIsRead) {
    const std::vector<Block> b = Parse("% 帮助\n"
                                       "# 一、用途\n"
                                       "第一行\n"
                                       "第二行 and\n"
                                       "more text\n"
                                       "\n"
                                       "## 细节\n"
                                       "- 一项 **重要**\n"
                                       "  接着写\n"
                                       "- 二项\n"
                                       "### 表\n"
                                       "| 列 | 含义 |\n"
                                       "|---|---|\n"
                                       "| a & b | <c> |\n"
                                       "\n"
                                       "| 另一表 |\n");
    ASSERT_EQ(b.size(), 9u);
    using K = Block::Kind;
    const K kinds[] = {K::Title, K::Heading1, K::Paragraph, K::Heading2, K::Bullet,
                       K::Bullet, K::Heading3, K::Table, K::Table};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(b[i].kind, kinds[i]) << i;
    EXPECT_EQ(b[2].text, "第一行第二行 and more text") << "Chinese lines run on; Latin words keep a blank";
    EXPECT_EQ(b[4].text, "一项 **重要**接着写");
    EXPECT_THAT(b[7].rows, ElementsAre(ElementsAre("列", "含义"), ElementsAre("a & b", "<c>")))
        << "the rule under the header is no row";
    EXPECT_THAT(b[8].rows, ElementsAre(ElementsAre("另一表")));
    EXPECT_THROW(Parse("| a | b |\n| c |\n"), std::invalid_argument);
}

// The shipped document read by python-docx: the title and headings with their
// built-in styles, the bullets, and every table cell, as the source has them.
TEST(HelpDocument, ReadsBackWithItsHeadingsAndTablesInPythonDocx) {
    // The system's python, where the Debian package puts the module, before another on the path.
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (python.empty() && Exists(std::string(candidate) + " -c 'import docx'"))
            python = candidate;
    if (python.empty())
        GTEST_SKIP() << "no python3-docx on this machine";
    const fs::path out = fs::temp_directory_path() / ("help_docx_" + std::to_string(::getpid()) + ".txt");
    const std::string script =
        "import docx,sys\n"
        "d=docx.Document(sys.argv[1])\n"
        "o=open(sys.argv[2],'w',encoding='utf-8')\n"
        "for p in d.paragraphs:\n"
        "  o.write(p.style.name+'\\t'+p.text+'\\n')\n"
        "for t in d.tables:\n"
        "  o.write('TABLE\\n')\n"
        "  for r in t.rows:\n"
        "    o.write('\\t'.join(c.text for c in r.cells)+'\\n')\n";
    ASSERT_EQ(base::RunAndWait({python, "-c", script, ShippedDocument().string(), out.string()}), 0);
    std::string read = ReadText(out);
    fs::remove(out);

    std::string expected;
    std::string tables;
    for (const Block& b : SourceBlocks()) {
        switch (b.kind) {
        case Block::Kind::Title: expected += "Title\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Heading1: expected += "Heading 1\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Heading2: expected += "Heading 2\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Heading3: expected += "Heading 3\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Paragraph: expected += "Body Text\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Bullet: expected += "List Bullet\t" + Shown(b.text) + "\n"; break;
        case Block::Kind::Table:
            tables += "TABLE\n";
            for (const auto& row : b.rows) {
                for (std::size_t c = 0; c < row.size(); ++c)
                    tables += (c ? "\t" : "") + Shown(row[c]);
                tables += "\n";
            }
            break;
        }
    }
    // Empty paragraphs that only part two tables are no text of the source.
    std::string paragraphs, rest;
    std::istringstream lines(read);
    bool inTables = false;
    for (std::string line; std::getline(lines, line);) {
        inTables = inTables || line == "TABLE";
        if (inTables)
            rest += line + "\n";
        else if (line != "Normal\t")
            paragraphs += line + "\n";
    }
    EXPECT_EQ(paragraphs, expected);
    EXPECT_EQ(rest, tables);
}

// LibreOffice Writer opens it: its converter to text gives every heading and
// every table cell.
TEST(HelpDocument, OpensInLibreOfficeWriter) {
    if (!Exists("command -v soffice"))
        GTEST_SKIP() << "no LibreOffice on this machine";
    const fs::path work = fs::temp_directory_path() / ("help_soffice_" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::copy_file(ShippedDocument(), work / "help.docx");
    // A profile of its own, so that no running office or user setting takes part.
    const int code = base::RunAndWait({"timeout", "180", "soffice", "-env:UserInstallation=file://" + (work / "profile").string(),
                                       "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                                       work.string(), (work / "help.docx").string()});
    const std::string text = ReadText(work / "help.txt");
    fs::remove_all(work);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(text.empty()) << "no text came out";
    for (const Block& b : SourceBlocks()) {
        if (b.kind == Block::Kind::Table) {
            for (const auto& row : b.rows)
                for (const std::string& cell : row)
                    EXPECT_NE(text.find(Shown(cell)), std::string::npos) << "table cell " << cell;
        } else {
            EXPECT_NE(text.find(Shown(b.text)), std::string::npos) << b.text;
        }
    }
}

} // namespace
} // namespace ferlan::docx
