// Font resolution through fontconfig, metrics and glyphs through FreeType.
#include "platform/gdi/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"

namespace gdi {

namespace {

// Family loaded for the mapped names and for names that Resolve cannot find, and the last resort
// of OwnFile when a family matches no file.
constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

// The face names the program uses, all served by the installed CJK font.
const char16_t* const kMappedNames[] = {u"宋体", u"新宋体", u"华文细黑", u"Tahoma", u"Arial"};

// Compares without regard to case. Resolve asks this before it looks at the installed families, so
// a mapped name goes to the CJK font even where a font of that name is installed.
bool IsMapped(std::u16string_view name) {
    for (const char16_t* m : kMappedNames) {
        if (base::EqualsNoCase(name, m))
            return true;
    }
    return false;
}

// Returns the table's own spelling, so "ARIAL" is reported as "Arial". A name outside the table
// comes back unchanged, but Resolve calls this after IsMapped has said yes.
std::u16string MappedSpelling(std::u16string_view name) {
    for (const char16_t* m : kMappedNames) {
        if (base::EqualsNoCase(name, m))
            return m;
    }
    return std::u16string(name);
}

// Path and index together identify a face, because one collection file can hold several. Comparing
// paths alone would merge different faces.
struct FontFile {
    std::string path;
    int index = 0;
};

// A font's own file followed by fontconfig's sorted list for it: where the
// own face has no ink for a character, the first font of the list that has
// draws it, as desktop toolkits do.
struct FaceChain {
    struct Entry {
        FontFile file;
        FcCharSet* charset = nullptr; // owned by `sorted`; null for the own file
    };
    // Kept in order of preference. Entry 0 is the own file when one was found, otherwise the first
    // usable font of the sorted list. FreeTypeFont::faces_ runs parallel to this vector.
    std::vector<Entry> entries;
    FcFontSet* sorted = nullptr;
    // Remembers the entry ChoiceOf picked for a character. The values are indexes into `entries`,
    // so that vector must not be reordered once choices exist. Fonts of different sizes share one
    // chain and therefore these answers.
    std::unordered_map<char32_t, std::size_t> choice;
    FaceChain() = default;
    // The destructor frees `sorted`, so a copy would free the same set twice.
    FaceChain(const FaceChain&) = delete;
    FaceChain& operator=(const FaceChain&) = delete;
    ~FaceChain() {
        if (sorted)
            FcFontSetDestroy(sorted);
    }
};

// The FreeType and fontconfig state of one thread with the caches built on it. FreeTypeFont holds
// a share of it, which keeps `ft` valid while that font has open faces.
struct Library {
    FT_Library ft = nullptr;
    bool fcReady = false;
    // Keyed by family plus an exactness mark, bold and italic. An empty optional records a failed
    // match, so the search is not repeated.
    std::map<std::tuple<std::string, bool, bool>, std::optional<FontFile>> files;
    // Empty optional means not listed yet; an empty vector means listed with nothing found.
    std::optional<std::vector<std::u16string>> installed;
    // Unsized faces that answer whether a file inks a character, by file and index.
    std::map<std::pair<std::string, int>, FT_Face> probes;
    std::map<std::tuple<std::string, bool, bool, bool>, std::shared_ptr<FaceChain>> chains;
    Library() {
        // A failed start is not fatal: the null handle and the false flag are tested before use,
        // and the lookups then yield no file or no face.
        if (FT_Init_FreeType(&ft) != 0)
            ft = nullptr;
        fcReady = FcInit() != 0;
    }
    ~Library() {
        // Teardown order matters. The chains own fontconfig sets, which must go before FcFini, and
        // the probe faces must be closed before FT_Done_FreeType, which destroys the faces still
        // open in the library.
        chains.clear();
        for (auto& [key, face] : probes) {
            if (face)
                FT_Done_Face(face);
        }
        if (ft)
            FT_Done_FreeType(ft);
        if (fcReady)
            FcFini();
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Shared so that font instances, which may outlive the thread's other
// statics, keep FreeType alive until their faces are closed.
std::shared_ptr<Library> LibPtr() {
    // One library per thread, since a FreeType library object must not be used by two threads at
    // once without locking.
    thread_local std::shared_ptr<Library> lib = std::make_shared<Library>();
    return lib;
}

Library& Lib() {
    return *LibPtr();
}

// Whether a family of the matched pattern is `family` (any of its names).
bool PatternHasFamily(FcPattern* p, const std::string& family) {
    FcChar8* f = nullptr;
    // A pattern can list several names for one family, for instance in different languages, so the
    // index runs until fontconfig reports no further value. The string belongs to the pattern and
    // is not freed here.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &f) == FcResultMatch; ++i) {
        if (base::EqualsNoCase(base::Utf8ToUtf16(reinterpret_cast<const char*>(f)),
                               base::Utf8ToUtf16(family))) {
            return true;
        }
    }
    return false;
}

// Asks fontconfig for the best file and caches the answer, failures included. With `exact` set, a
// substitute from another family counts as no match; without it, whatever fontconfig finds nearest
// is accepted.
std::optional<FontFile> MatchFamily(const std::string& family, bool bold, bool italic, bool exact) {
    Library& lib = Lib();
    // The suffix keeps the two kinds of search apart: the same family may fail as exact and
    // succeed as approximate.
    auto key = std::make_tuple(family + (exact ? "|x" : "|a"), bold, italic);
    auto it = lib.files.find(key);
    if (it != lib.files.end())
        return it->second;
    std::optional<FontFile> result;
    if (lib.fcReady) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // An approximate search also asks for Chinese coverage, which steers the substitute
        // towards a font that can draw the program's text. An exact search leaves the language out
        // so that it does not compete with the family.
        if (!exact)
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
        // Both substitutions have to run before FcFontMatch: the first applies the configuration's
        // rules, the second fills in the properties that are still unset.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* m = FcFontMatch(nullptr, pat, &res);
        if (m) {
            FcChar8* file = nullptr;
            int index = 0;
            // FcFontMatch returns the closest font even when the family is not installed, so an
            // exact search must check the family of the result.
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
                (!exact || PatternHasFamily(m, family))) {
                FcPatternGetInteger(m, FC_INDEX, 0, &index);
                // The path is copied into a std::string here because `file` points into `m`, which
                // is destroyed just below. The index stays 0 when the pattern has none.
                result = FontFile{reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    lib.files[key] = result;
    return result;
}

// The installed family spelled as fontconfig has it, when `name` is one.
std::optional<std::u16string> InstalledFamily(std::u16string_view name) {
    for (const std::u16string& f : [] {
             Library& lib = Lib();
             // The list is built at the first call and then kept, so fonts installed later are not
             // noticed by this thread. The set removes duplicates, since a family has one pattern
             // for each of its styles.
             if (!lib.installed) {
                 std::set<std::u16string> names;
                 if (lib.fcReady) {
                     FcPattern* pat = FcPatternCreate();
                     FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
                     FcFontSet* set = FcFontList(nullptr, pat, os);
                     if (set) {
                         for (int i = 0; i < set->nfont; ++i) {
                             FcChar8* fam = nullptr;
                             if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch) {
                                 names.insert(base::Utf8ToUtf16(reinterpret_cast<const char*>(fam)));
                             }
                         }
                         FcFontSetDestroy(set);
                     }
                     FcObjectSetDestroy(os);
                     FcPatternDestroy(pat);
                 }
                 lib.installed = std::vector<std::u16string>(names.begin(), names.end());
             }
             // The lambda returns the vector by value; the range-for keeps that temporary alive
             // for the whole loop.
             return *lib.installed;
         }()) {
        if (base::EqualsNoCase(f, name))
            return f;
    }
    return std::nullopt;
}

// Separates the name reported to callers from the family that is loaded: "Tahoma" is reported as
// Tahoma while the CJK family supplies its glyphs.
struct Resolved {
    std::u16string name; // reported face name
    std::string family;  // fontconfig family to load
    bool exact;
};

// Tries the mapped names, then the installed families, then falls back to the UI font name. An
// installed family is matched exactly, the other two approximately. The reported name is not empty
// in any of the three cases.
Resolved Resolve(std::u16string_view face) {
    std::u16string trimmed = base::Trim(face);
    if (!trimmed.empty() && IsMapped(trimmed))
        return {MappedSpelling(trimmed), kCjkFamily, false};
    if (!trimmed.empty()) {
        if (auto installed = InstalledFamily(trimmed))
            return {*installed, base::Utf16ToUtf8(*installed), true};
    }
    return {UIFontName(), kCjkFamily, false};
}

// Characters that are blank by nature: an empty glyph is their right look,
// and no other font is asked for them.
bool BlankByNature(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// The unsized face of a file (null when it cannot be opened).
FT_Face ProbeFace(const FontFile& file) {
    Library& lib = Lib();
    if (!lib.ft)
        return nullptr;
    // A file that cannot be opened is stored as a null face, so later characters do not try it
    // again.
    auto key = std::make_pair(file.path, file.index);
    auto it = lib.probes.find(key);
    if (it == lib.probes.end()) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib.ft, file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        it = lib.probes.emplace(key, face).first;
    }
    return it->second;
}

// Whether a font file has a glyph with ink for `c` (not the missing glyph,
// not an empty outline).
bool FileInks(const FontFile& file, char32_t c) {
    FT_Face face = ProbeFace(file);
    if (!face)
        return false;
    // Glyph index 0 is the font's missing-glyph box and does not count as ink. The probe faces
    // have no size set, so the glyph must be loaded in font units with FT_LOAD_NO_SCALE.
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    // A font may map a character to an outline without contours. Counting that as ink would show a
    // gap where another font of the chain could draw the character.
    if (g->format == FT_GLYPH_FORMAT_OUTLINE)
        return g->outline.n_contours > 0;
    if (g->format == FT_GLYPH_FORMAT_BITMAP)
        return g->bitmap.width > 0 && g->bitmap.rows > 0;
    return true;
}

// An exact family without a usable file falls back to the CJK family. The result is empty when
// that fails as well.
std::optional<FontFile> OwnFile(const Resolved& resolved, bool bold, bool italic) {
    std::optional<FontFile> file = MatchFamily(resolved.family, bold, italic, resolved.exact);
    return file ? file : MatchFamily(kCjkFamily, bold, italic, false);
}

// Builds the fallback list for one family and style, shared through the cache by the fonts of
// every size. The chain can have no entries, which callers must allow for.
std::shared_ptr<FaceChain> ChainOf(const Resolved& resolved, bool bold, bool italic) {
    Library& lib = Lib();
    auto key = std::make_tuple(resolved.family, resolved.exact, bold, italic);
    auto it = lib.chains.find(key);
    if (it != lib.chains.end())
        return it->second;
    auto chain = std::make_shared<FaceChain>();
    std::optional<FontFile> own = OwnFile(resolved, bold, italic);
    if (own)
        chain->entries.push_back({*own, nullptr});
    if (lib.fcReady) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        // The set stays in the chain because the entries borrow their charsets from it. The FcTrue
        // argument drops fonts that add no characters beyond those sorted ahead of them.
        chain->sorted = FcFontSort(nullptr, pat, FcTrue, nullptr, &res);
        FcPatternDestroy(pat);
        for (int i = 0; chain->sorted && i < chain->sorted->nfont; ++i) {
            FcPattern* f = chain->sorted->fonts[i];
            FcChar8* path = nullptr;
            int index = 0;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(f, FC_FILE, 0, &path) != FcResultMatch ||
                FcPatternGetCharSet(f, FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            FcPatternGetInteger(f, FC_INDEX, 0, &index);
            FontFile file{reinterpret_cast<const char*>(path), index};
            // The own file normally appears in the sorted list too. It is already entry 0, so a
            // second copy would only be probed again in vain.
            if (own && file.path == own->path && file.index == own->index)
                continue;
            chain->entries.push_back({std::move(file), charset});
        }
    }
    lib.chains.emplace(key, chain);
    return chain;
}

// The entry of the chain that draws `c`: the own file when it inks it (or
// when no installed font does), else the first of the list that does.
std::size_t ChoiceOf(FaceChain& chain, char32_t c) {
    // Blank characters stay with the own face, so a space keeps the width of the main font. An
    // empty chain also answers 0, which is why callers check the entry before using it.
    if (chain.entries.empty() || BlankByNature(c))
        return 0;
    auto it = chain.choice.find(c);
    if (it != chain.choice.end())
        return it->second;
    std::size_t chosen = 0;
    if (!FileInks(chain.entries[0].file, c)) {
        for (std::size_t k = 1; k < chain.entries.size(); ++k) {
            const FaceChain::Entry& e = chain.entries[k];
            // The charset test comes first because it needs no file access; FileInks then opens
            // the font and confirms that the glyph really draws something.
            if (e.charset && FcCharSetHasChar(e.charset, c) && FileInks(e.file, c)) {
                chosen = k;
                break;
            }
        }
    }
    // 0 is stored also when no font inks the character, so the whole chain is searched once for
    // each such character.
    chain.choice.emplace(c, chosen);
    return chosen;
}

// Whether a face brings its own bold and italic (fontconfig reports the
// requested weight for faces it would embolden itself, so the face decides).
std::pair<bool, bool> OwnStyle(FT_Face face) {
    return {face && (face->style_flags & FT_STYLE_FLAG_BOLD), face && (face->style_flags & FT_STYLE_FLAG_ITALIC)};
}

// A font at one size whose faces come from a FaceChain. The constructor settles style, chain and
// metrics; fallback faces, advances and glyphs are made on demand and cached, so even the reading
// calls change its state.
class FreeTypeFont final : public FontInstance {
public:
    FreeTypeFont(const LOGFONTW& log, const Resolved& resolved) : log_(log) {
        std::u16string name = resolved.name;
        // The stored record carries the resolved name, so LogFont reports "Tahoma" when "tahoma"
        // was asked for.
        SetFaceName(log_, name);
        bold_ = log.lfWeight >= FW_SEMIBOLD;
        italic_ = log.lfItalic != 0;
        lib_ = LibPtr();
        chain_ = ChainOf(resolved, bold_, italic_);
        mono_ = log.lfQuality == NONANTIALIASED_QUALITY;
        // At least one slot, because ChoiceOf returns 0 for an empty chain and Open indexes the
        // vector before it checks the chain.
        faces_.resize(std::max<std::size_t>(1, chain_->entries.size()));
        Setup();
    }
    ~FreeTypeFont() override {
        // The body of a destructor runs before the members are released, so `lib_` still keeps
        // FreeType alive while the faces are closed.
        for (SizedFace& f : faces_) {
            if (f.face)
                FT_Done_Face(f.face);
        }
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    const LOGFONTW& LogFont() const override { return log_; }
    const TEXTMETRICW& Metrics() const override { return tm_; }

    int32_t Advance(char32_t c) override {
        if (c < 0x20)
            return 0;
        auto it = advances_.find(c);
        if (it != advances_.end())
            return it->second;
        int32_t adv = 0;
        if (SizedFace* f = FaceFor(c)) {
            // A face keeps its transform between loads, so the one set by Render is cleared before
            // measuring.
            FT_Set_Transform(f->face, nullptr, nullptr);
            if (FT_Load_Char(f->face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
                // The linear advance is 16.16 fixed point in pixels, and adding half rounds it:
                // 7.5 is 0x78000, plus 0x8000 gives 0x80000, which shifts down to 8.
                adv = static_cast<int32_t>((f->face->glyph->linearHoriAdvance + 0x8000) >> 16);
                // Matches the one pixel by which Render widens a synthetic bold glyph, so that
                // neighbours do not touch.
                if (f->synthBold)
                    adv += 1;
            }
        }
        advances_[c] = adv;
        return adv;
    }

    const GlyphImage* Glyph(char32_t c) override {
        if (c < 0x20 || c == 0x20 || c == 0x3000)
            return nullptr;
        auto it = glyphs_.find(c);
        // A stored empty optional means the glyph has no image, and it is not rendered again.
        // Returned pointers stay good for the life of the font, since unordered_map does not move
        // its elements when it grows.
        if (it != glyphs_.end())
            return it->second ? &*it->second : nullptr;
        std::optional<GlyphImage> img = Render(c);
        auto [pos, inserted] = glyphs_.emplace(c, std::move(img));
        (void)inserted;
        return pos->second ? &*pos->second : nullptr;
    }

    int32_t UnderlinePosition() const override { return underlinePos_; }
    int32_t StrikeoutPosition() const override { return strikePos_; }
    int32_t LineThickness() const override { return thickness_; }

private:
    // A face of the chain at this font's size, with what is synthesised on it.
    struct SizedFace {
        FT_Face face = nullptr;
        // Set at the first attempt, whatever its outcome, so a null face with this flag means the
        // file failed to open.
        bool opened = false;
        bool synthBold = false;
        bool synthItalic = false;
        FT_Matrix matrix{65536, 0, 0, 65536};
    };

    // Opens entry `k` of the chain; the own face (0) gives the metrics, every
    // face takes the own face's em and width scale.
    SizedFace* Open(std::size_t k) {
        SizedFace& f = faces_[k];
        if (f.opened)
            return f.face ? &f : nullptr;
        f.opened = true;
        if (k < chain_->entries.size() && lib_->ft) {
            const FontFile& file = chain_->entries[k].file;
            if (FT_New_Face(lib_->ft, file.path.c_str(), file.index, &f.face) != 0)
                f.face = nullptr;
        }
        if (!f.face)
            return nullptr;
        auto [ownBold, ownItalic] = OwnStyle(f.face);
        f.synthBold = bold_ && !ownBold;
        f.synthItalic = italic_ && !ownItalic;
        // The own face is left unsized here because Setup derives `em_` and `xScale_` from its
        // tables and then sizes it. Later faces can use those values at once.
        if (k > 0)
            Size(f);
        return &f;
    }

    SizedFace* FaceFor(char32_t c) {
        std::size_t k = ChoiceOf(*chain_, c);
        SizedFace* f = Open(k);
        // When a fallback file cannot be opened, the own face stands in, which gives at least its
        // missing-glyph box. There is nothing further to try once entry 0 itself has failed.
        return f ? f : k != 0 ? Open(0) : nullptr;
    }

    // Needs `em_` and `xScale_` to be final. It stores the matrix but does not apply it; Render
    // does that for each glyph.
    void Size(SizedFace& f) {
        // At 72 dpi a point equals a pixel, and sizes are in 1/64 pixel. An em of 16 with a width
        // scale of 1.5 gives 1536 across and 1024 down.
        FT_Set_Char_Size(f.face, static_cast<FT_F26Dot6>(std::lround(em_ * 64 * xScale_)),
                         static_cast<FT_F26Dot6>(em_ * 64), 72, 72);
        // Transform for italic shear and escapement: [ca -sa; sa ca] x [1 shear; 0 1].
        double angle = log_.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
        double ca = std::cos(angle), sa = std::sin(angle);
        double shear = f.synthItalic ? 0.2 : 0.0;
        f.matrix.xx = static_cast<FT_Fixed>(std::lround(ca * 65536));
        f.matrix.xy = static_cast<FT_Fixed>(std::lround((ca * shear - sa) * 65536));
        f.matrix.yx = static_cast<FT_Fixed>(std::lround(sa * 65536));
        f.matrix.yy = static_cast<FT_Fixed>(std::lround((sa * shear + ca) * 65536));
    }

    void Setup() {
        SizedFace* own = Open(0);
        if (!own) {
            FillMetrics(em_, 11, 3, 6, 12, 0);
            return;
        }
        FT_Face face = own->face;
        double upem = face->units_per_EM ? face->units_per_EM : 2048;
        TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The Windows ascent and descent of the OS/2 table are preferred. If the table is missing
        // or a value is zero, the face's general values serve; its descender is negative below the
        // baseline, hence the sign change.
        double winAsc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
        double winDesc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
        // A negative height is the em itself; a positive one is the full cell. With 1000 units per
        // em, ascent 1000 and descent 250, height 20 gives 20 * 1000 / 1250 = 16, while -20 gives
        // 20.
        if (log_.lfHeight < 0) {
            em_ = -log_.lfHeight;
        } else if (log_.lfHeight > 0) {
            em_ = std::max<int32_t>(
                1, static_cast<int32_t>(std::lround(log_.lfHeight * upem / (winAsc + winDesc))));
        } else {
            em_ = 12;
        }
        em_ = std::min<int32_t>(em_, 2000);
        double scale = em_ / upem;
        int32_t avg = os2 && os2->xAvgCharWidth > 0
                          ? static_cast<int32_t>(std::lround(os2->xAvgCharWidth * scale))
                          : std::max(1, em_ / 2);
        // A requested width stretches the glyphs horizontally in proportion to the natural
        // average: width 12 over an average of 8 gives 1.5. Zero leaves the scale at 1.
        if (log_.lfWidth > 0 && avg > 0)
            xScale_ = double(std::abs(log_.lfWidth)) / avg;
        Size(*own);
        int32_t ascent = static_cast<int32_t>(std::lround(winAsc * scale));
        int32_t descent = static_cast<int32_t>(std::lround(winDesc * scale));
        int32_t maxAdv = static_cast<int32_t>(std::lround(face->max_advance_width * scale * xScale_));
        // The line gap is what the face's line height has beyond ascender and descender. It can
        // come out negative, so it is held at zero below.
        double lineGap = face->height - (face->ascender - face->descender);
        int32_t external = std::max<int32_t>(0, static_cast<int32_t>(std::lround(lineGap * scale)));
        FillMetrics(em_, ascent, descent, log_.lfWidth > 0 ? log_.lfWidth : avg, maxAdv, external);
        // These overwrite the provisional line values that FillMetrics has just set. The face
        // gives the underline position as negative below the baseline; it is stored as a positive
        // distance of at least one pixel.
        thickness_ =
            std::max<int32_t>(1, static_cast<int32_t>(std::lround(face->underline_thickness * scale)));
        underlinePos_ =
            std::max<int32_t>(1, static_cast<int32_t>(std::lround(-face->underline_position * scale)));
        strikePos_ = os2 && os2->yStrikeoutPosition > 0
                         ? static_cast<int32_t>(std::lround(os2->yStrikeoutPosition * scale))
                         : ascent / 3;
    }

    void FillMetrics(int32_t em, int32_t ascent, int32_t descent, int32_t avg, int32_t maxAdv,
                     int32_t external) {
        tm_.tmAscent = ascent;
        tm_.tmDescent = descent;
        tm_.tmHeight = ascent + descent;
        tm_.tmInternalLeading = std::max(0, tm_.tmHeight - em);
        tm_.tmExternalLeading = external;
        tm_.tmAveCharWidth = avg;
        tm_.tmMaxCharWidth = maxAdv;
        tm_.tmWeight = log_.lfWeight ? log_.lfWeight : FW_NORMAL;
        tm_.tmOverhang = 0;
        tm_.tmItalic = log_.lfItalic ? 255 : 0;
        tm_.tmUnderlined = log_.lfUnderline ? 255 : 0;
        tm_.tmStruckOut = log_.lfStrikeOut ? 255 : 0;
        tm_.tmPitchAndFamily = 0x07;
        tm_.tmCharSet = log_.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : log_.lfCharSet;
        // Thickness is still zero when Setup calls this, so usable defaults are set here. They
        // remain in force if the own face did not open: a descent of 3 gives underline 1, an
        // ascent of 11 gives strikeout 3.
        if (thickness_ == 0) {
            thickness_ = 1;
            underlinePos_ = std::max(1, descent / 2);
            strikePos_ = ascent / 3;
        }
    }

    std::optional<GlyphImage> Render(char32_t c) {
        SizedFace* f = FaceFor(c);
        if (!f)
            return std::nullopt;
        FT_Set_Transform(f->face, &f->matrix, nullptr);
        if (FT_Load_Char(f->face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return std::nullopt;
        FT_GlyphSlot slot = f->face->glyph;
        // Widens the outline by 64 units of 1/64 pixel, one pixel, horizontally and leaves the
        // height alone. It must happen before rendering turns the outline into a bitmap.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && f->synthBold)
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            return std::nullopt;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width == 0 || bm.rows == 0)
            return std::nullopt;
        GlyphImage img;
        img.left = slot->bitmap_left;
        img.top = slot->bitmap_top;
        img.width = static_cast<int32_t>(bm.width);
        img.height = static_cast<int32_t>(bm.rows);
        img.coverage.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), 0);
        for (int32_t y = 0; y < img.height; ++y) {
            // Rows are located by pitch, not width, since a bitmap row may be padded.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int32_t x = 0; x < img.width; ++x) {
                // Monochrome rows pack eight pixels to a byte, highest bit first: pixel 10 is in
                // byte 1 at shift 5. Set bits become 255, so both modes yield one coverage byte
                // per pixel.
                uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                : row[x];
                img.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                             static_cast<std::size_t>(x)] = v;
            }
        }
        return img;
    }

    // Declared before `chain_` so that it is released after it: the chain's font set has to be
    // freed while fontconfig is still initialised.
    std::shared_ptr<Library> lib_;
    std::shared_ptr<FaceChain> chain_;
    LOGFONTW log_;
    TEXTMETRICW tm_{};
    std::vector<SizedFace> faces_; // by chain entry, opened when first needed
    int32_t em_ = 12;
    double xScale_ = 1.0;
    bool bold_ = false;
    bool italic_ = false;
    bool mono_ = false;
    int32_t underlinePos_ = 0, strikePos_ = 0, thickness_ = 0;
    std::unordered_map<char32_t, int32_t> advances_;
    std::unordered_map<char32_t, std::optional<GlyphImage>> glyphs_;
};

// The switch is per thread; turning it on in one thread leaves the fonts of others unchanged.
bool& FixedFlag() {
    thread_local bool on = false;
    return on;
}

bool IsWideChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A font that opens no files: sizes follow from the LOGFONT by arithmetic and glyphs are solid
// boxes, so layout does not depend on which fonts are installed.
class FixedMetricFont final : public FontInstance {
public:
    FixedMetricFont(const LOGFONTW& log, const std::u16string& name) : log_(log) {
        SetFaceName(log_, name);
        int64_t h = log.lfHeight;
        // The 64-bit value lets the smallest 32-bit height be negated without overflow before the
        // clamp. The sign is ignored here, so 16 and -16 both give an em of 16, with descent 2 and
        // ascent 14.
        em_ = static_cast<int32_t>(std::clamp<int64_t>(h < 0 ? -h : h > 0 ? h : 12, 1, 2000));
        int32_t descent = em_ / 6;
        narrow_ = log.lfWidth > 0 ? std::min<int32_t>(log.lfWidth, 4000) : std::max(1, em_ / 2);
        bold_ = log.lfWeight >= FW_SEMIBOLD ? 1 : 0;
        tm_.tmAscent = em_ - descent;
        tm_.tmDescent = descent;
        tm_.tmHeight = em_;
        tm_.tmAveCharWidth = narrow_;
        tm_.tmMaxCharWidth = 2 * narrow_ + bold_;
        tm_.tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
        tm_.tmItalic = log.lfItalic ? 255 : 0;
        tm_.tmUnderlined = log.lfUnderline ? 255 : 0;
        tm_.tmStruckOut = log.lfStrikeOut ? 255 : 0;
        tm_.tmPitchAndFamily = 0x06;
        tm_.tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : log.lfCharSet;
    }
    const LOGFONTW& LogFont() const override { return log_; }
    const TEXTMETRICW& Metrics() const override { return tm_; }
    int32_t Advance(char32_t c) override {
        if (c < 0x20)
            return 0;
        // With an em of 12 and no width given, a narrow character takes 6 and a wide one 12; bold
        // makes them 7 and 13, the latter being tmMaxCharWidth.
        return (IsWideChar(c) ? 2 * narrow_ : narrow_) + bold_;
    }
    const GlyphImage* Glyph(char32_t c) override {
        if (c <= 0x20 || c == 0x3000)
            return nullptr;
        bool wide = IsWideChar(c);
        GlyphImage& g = wide ? wideGlyph_ : narrowGlyph_;
        // One box serves all characters of the same width class, built at first use. It starts one
        // pixel in and is two narrower than the advance, so adjacent boxes stay distinguishable:
        // an advance of 12 gives a box of 10.
        if (g.coverage.empty()) {
            g.left = 1;
            g.width = std::max(1, Advance(c) - 2);
            g.top = tm_.tmAscent;
            g.height = std::max(1, tm_.tmAscent);
            g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 255);
        }
        return &g;
    }
    int32_t UnderlinePosition() const override { return std::max(1, tm_.tmDescent / 2); }
    int32_t StrikeoutPosition() const override { return tm_.tmAscent / 3; }
    int32_t LineThickness() const override { return std::max(1, em_ / 12); }

private:
    LOGFONTW log_;
    TEXTMETRICW tm_{};
    int32_t em_ = 12, narrow_ = 6, bold_ = 0;
    GlyphImage narrowGlyph_, wideGlyph_;
};

} // namespace

void SetFixedMetricFonts(bool on) {
    FixedFlag() = on;
}
bool FixedMetricFonts() {
    return FixedFlag();
}

std::u16string UIFontName() {
    return u"宋体";
}

LOGFONTW UIFont() {
    LOGFONTW f{};
    f.lfHeight = FontHeightOfPoints(UIFontPoints, base::DefaultScreenDpi);
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    f.lfQuality = DEFAULT_QUALITY;
    SetFaceName(f, UIFontName());
    return f;
}

double PointsToPixels(double points, int dpi) {
    return points * dpi / 72.0;
}

LONG FontHeightOfPoints(double points, int dpi) {
    // The result is negative so that it is read as an em height rather than a cell height: 9
    // points at 96 dpi give 9 * 96 / 72 = 12, returned as -12.
    return -base::MulDiv(base::CLng(points), dpi, 72);
}

// Writes the name, height, weight, styles, charset and quality. Width, escapement, orientation,
// precision and pitch keep whatever the caller's record held.
void FillFontRecord(LOGFONTA& font, const FontRecordSpec& spec, int dpi) {
    SetFaceName(font, spec.name);
    font.lfHeight = FontHeightOfPoints(spec.points, dpi);
    font.lfWeight = spec.weight;
    // A style that is on takes the spec's `flagOn` value, so the caller decides which byte the
    // record stores.
    font.lfItalic = spec.italic ? spec.flagOn : 0;
    font.lfUnderline = spec.underline ? spec.flagOn : 0;
    font.lfStrikeOut = spec.strikeOut ? spec.flagOn : 0;
    font.lfCharSet = spec.charset;
    font.lfQuality = spec.quality;
}

// Gives the name a font made from `name` would report: the table's spelling, the installed
// family's spelling, or the UI font name for an empty or unknown one.
std::u16string NormalizeFaceName(std::u16string_view name) {
    return Resolve(name).name;
}

std::vector<std::u16string> FontFamilies() {
    std::vector<std::u16string> out;
    for (const char16_t* m : kMappedNames)
        out.emplace_back(m);
    InstalledFamily(u""); // fills the installed list
    for (const std::u16string& f : *Lib().installed) {
        // Mapped names went in first, so an installed family that differs from one of them only in
        // case is left out and the table's spelling wins.
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const std::u16string& o) { return base::EqualsNoCase(o, f); });
        if (!seen)
            out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void SetFaceName(LOGFONTW& font, std::u16string_view name) {
    // Never split a surrogate pair.
    const std::size_t n = base::CodePointStart(name, std::min<std::size_t>(name.size(), LF_FACESIZE - 1));
    // Clearing the whole array ends the name with a zero and removes remains of a longer one. It
    // also means `name` must not point into this record's own face name.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), font.lfFaceName);
}

void SetFaceName(LOGFONTA& font, std::u16string_view name) {
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t start = i;
        i = base::NextCodePoint(name, i);
        std::string piece = base::Utf16ToGbk(name.substr(start, i - start));
        // The limit is in GBK bytes, one being kept for the terminator. Sixteen two-byte
        // characters would need 32 bytes, so with an array of 32 fifteen are kept.
        if (out.size() + piece.size() > LF_FACESIZE - 1)
            break; // cut on a character boundary
        out += piece;
    }
    std::memcpy(font.lfFaceName, out.data(), out.size());
}

std::u16string FaceName(const LOGFONTW& font) {
    std::size_t n = 0;
    // Stops at the end of the array as well, so a name that fills it without a terminator is read
    // without overrun.
    while (n < LF_FACESIZE && font.lfFaceName[n])
        ++n;
    return std::u16string(font.lfFaceName, n);
}

std::u16string FaceName(const LOGFONTA& font) {
    std::size_t n = 0;
    while (n < LF_FACESIZE && font.lfFaceName[n])
        ++n;
    return base::GbkToUtf16(std::string_view(font.lfFaceName, n));
}

LOGFONTW ToLogFontW(const LOGFONTA& a) {
    LOGFONTW w{};
    w.lfHeight = a.lfHeight;
    w.lfWidth = a.lfWidth;
    w.lfEscapement = a.lfEscapement;
    w.lfOrientation = a.lfOrientation;
    w.lfWeight = a.lfWeight;
    w.lfItalic = a.lfItalic;
    w.lfUnderline = a.lfUnderline;
    w.lfStrikeOut = a.lfStrikeOut;
    w.lfCharSet = a.lfCharSet;
    w.lfOutPrecision = a.lfOutPrecision;
    w.lfClipPrecision = a.lfClipPrecision;
    w.lfQuality = a.lfQuality;
    w.lfPitchAndFamily = a.lfPitchAndFamily;
    SetFaceName(w, FaceName(a));
    return w;
}

// The counterpart of ToLogFontW. The name may be shortened, because the narrow record counts GBK
// bytes where the wide one counts UTF-16 units.
LOGFONTA ToLogFontA(const LOGFONTW& w) {
    LOGFONTA a{};
    a.lfHeight = w.lfHeight;
    a.lfWidth = w.lfWidth;
    a.lfEscapement = w.lfEscapement;
    a.lfOrientation = w.lfOrientation;
    a.lfWeight = w.lfWeight;
    a.lfItalic = w.lfItalic;
    a.lfUnderline = w.lfUnderline;
    a.lfStrikeOut = w.lfStrikeOut;
    a.lfCharSet = w.lfCharSet;
    a.lfOutPrecision = w.lfOutPrecision;
    a.lfClipPrecision = w.lfClipPrecision;
    a.lfQuality = w.lfQuality;
    a.lfPitchAndFamily = w.lfPitchAndFamily;
    SetFaceName(a, FaceName(w));
    return a;
}

std::shared_ptr<FontInstance> GetFontInstance(const LOGFONTW& font) {
    Resolved r = Resolve(FaceName(font));
    // Tested before the cache is consulted, so fixed fonts do not enter it and switching the mode
    // takes effect at the next request.
    if (FixedMetricFonts())
        return std::make_shared<FixedMetricFont>(font, r.name);
    // The resolved name is part of the key, so different unknown names share one font. The exact
    // weight is there beside the bold test because Metrics reports it: 600 and 700 look alike but
    // are separate instances.
    auto key = std::make_tuple(font.lfHeight, font.lfWidth, font.lfEscapement, font.lfWeight >= FW_SEMIBOLD,
                               font.lfItalic != 0, font.lfUnderline != 0, font.lfStrikeOut != 0,
                               font.lfQuality == NONANTIALIASED_QUALITY, font.lfCharSet, font.lfWeight,
                               base::Utf16ToUtf8(r.name));
    thread_local std::map<decltype(key), std::shared_ptr<FontInstance>> cache;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    auto inst = std::make_shared<FreeTypeFont>(font, r);
    // The cache is emptied whole instead of tracking use. Fonts that callers still hold survive
    // through their shared pointers; others are rebuilt on request.
    if (cache.size() > 256)
        cache.clear();
    cache.emplace(key, inst);
    return inst;
}

namespace {

FaceRun RunOf(const FontFile& file, const LOGFONTW& font, std::size_t start) {
    FaceRun run;
    run.start = start;
    run.path = file.path;
    run.index = file.index;
    // Style is read from the unsized probe face by the same rule as in FreeTypeFont::Open, so a
    // run is marked synthetic where the drawn font synthesises. A face that cannot be opened
    // counts as having neither style.
    auto [ownBold, ownItalic] = OwnStyle(ProbeFace(file));
    run.synthBold = font.lfWeight >= FW_SEMIBOLD && !ownBold;
    run.synthItalic = font.lfItalic != 0 && !ownItalic;
    return run;
}

std::shared_ptr<FaceChain> ChainOf(const LOGFONTW& font) {
    return ChainOf(Resolve(FaceName(font)), font.lfWeight >= FW_SEMIBOLD, font.lfItalic != 0);
}

} // namespace

// Splits the text wherever the drawing font changes. If the own font lacks the middle character of
// "A中B", the runs start at 0, 1 and 2. A blank belongs to the own face, so it also interrupts a
// fallback run.
std::vector<FaceRun> FaceRuns(const LOGFONTW& font, std::u16string_view text) {
    std::shared_ptr<FaceChain> chain = ChainOf(font);
    std::vector<FaceRun> runs;
    if (chain->entries.empty())
        return runs;
    // SIZE_MAX matches no entry, so the first character opens a run and `runs.back()` is valid
    // below.
    std::size_t i = 0, current = SIZE_MAX;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t k = ChoiceOf(*chain, base::ReadCodePoint(text, i));
        if (k != current) {
            runs.push_back(RunOf(chain->entries[k].file, font, start));
            current = k;
        }
        // Measured afresh after each character in UTF-16 units, so a surrogate pair adds 2.
        runs.back().length = i - runs.back().start;
    }
    return runs;
}

// Describes the first face of the chain without a length, or gives a default record when no font
// was found.
FaceRun OwnFace(const LOGFONTW& font) {
    std::shared_ptr<FaceChain> chain = ChainOf(font);
    return chain->entries.empty() ? FaceRun{} : RunOf(chain->entries[0].file, font, 0);
}

std::vector<int32_t> UnitAdvances(FontInstance& font, std::u16string_view text, int32_t extra) {
    std::vector<int32_t> out(text.size(), 0);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        char32_t c = base::ReadCodePoint(text, i);
        // The advance goes to the first unit of a character, and the second half of a surrogate
        // pair stays 0. With advance 12 and extra 2, a pair yields 14 and 0, so summing the units
        // gives the text width.
        out[start] = font.Advance(c) + extra;
    }
    return out;
}

} // namespace gdi
