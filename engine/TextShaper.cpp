#include "engine/TextShaper.h"

#include <algorithm>
#include <cmath>

#include "engine/BidiResolver.h"
#include "engine/LineBreaker.h"

namespace {

using Face = FontLibrary::Face;

// Script classes that decide the face and the HarfBuzz script of a run.
enum class Sc : uint8_t { Common, Inherited, Latin, Greek, Cyrillic, Arabic, Thai, Hangul, Han };

struct Cp {
    uint32_t cp;
    uint32_t byte;  // offset in the source
    uint8_t len;
    Sc sc;
    bool space;
    uint8_t level;
    Face face;
    bool system;  // drawn from the face's full system font
};

bool In(uint32_t c, uint32_t a, uint32_t b) {
    return c >= a && c <= b;
}

bool IsThaiMark(uint32_t c) {
    return c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E);
}

// Invisible format characters (joiners, zero-width space, direction marks, byte order
// mark, soft hyphen, variation selectors): HarfBuzz hides them; they ride with the
// character before them.
bool IsIgnorable(uint32_t c) {
    return c == 0x00AD || In(c, 0x200B, 0x200F) || In(c, 0x2060, 0x2064) || In(c, 0x2066, 0x2069) ||
           In(c, 0x202A, 0x202E) || c == 0xFEFF || c == 0x061C || In(c, 0xFE00, 0xFE0F) ||
           In(c, 0xE0100, 0xE01EF);
}

bool IsCombiningMark(uint32_t c) {
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x1AB0, 0x1AFF) ||
           In(c, 0x1DC0, 0x1DFF) || In(c, 0x20D0, 0x20FF) || In(c, 0xFE20, 0xFE2F) ||
           In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06DC) || In(c, 0x06DF, 0x06E4) ||
           In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED) || In(c, 0x08D3, 0x08FF) ||
           In(c, 0x3099, 0x309A) || IsThaiMark(c) || IsIgnorable(c);
}

Sc ScriptOf(uint32_t c) {
    if (c < 0x80) {
        if (In(c, 'A', 'Z') || In(c, 'a', 'z')) return Sc::Latin;
        return Sc::Common;
    }
    if (In(c, 0x0E00, 0x0E7F)) return Sc::Thai;  // its marks stay in the Thai run
    if (IsCombiningMark(c)) return Sc::Inherited;
    if (c == 0xAA || c == 0xBA || (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7)) return Sc::Latin;
    if (In(c, 0x250, 0x2AF) || In(c, 0x1E00, 0x1EFF) || In(c, 0x2C60, 0x2C7F) ||
        In(c, 0xA720, 0xA7FF) || In(c, 0xAB30, 0xAB6F) || In(c, 0xFB00, 0xFB06))
        return Sc::Latin;
    if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return Sc::Greek;
    if (In(c, 0x0400, 0x052F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) ||
        In(c, 0xA640, 0xA69F))
        return Sc::Cyrillic;
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) ||
        In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFC))
        return Sc::Arabic;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xA960, 0xA97F) ||
        In(c, 0xAC00, 0xD7FF) || In(c, 0xFFA0, 0xFFDC))
        return Sc::Hangul;
    if (In(c, 0x2E80, 0x2FDF) || In(c, 0x3005, 0x3007) || In(c, 0x3021, 0x3029) ||
        In(c, 0x3038, 0x303B) || In(c, 0x3040, 0x30FF) || In(c, 0x31F0, 0x31FF) ||
        In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        In(c, 0xFF66, 0xFF9F) || In(c, 0x20000, 0x3134F))
        return Sc::Han;
    return Sc::Common;
}

bool IsKana(uint32_t c) {
    return In(c, 0x3040, 0x30FF) || In(c, 0x31F0, 0x31FF) || In(c, 0xFF66, 0xFF9F);
}

// Spaces end words; at a wrap they are not drawn and sit at the paragraph level (rule L1).
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || In(c, 0x2000, 0x200A);
}

void Decode(std::string_view s, std::vector<Cp>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto b = (unsigned char)s[i];
        uint32_t c = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b >> 5) == 6) {
            n = 2, c = b & 0x1F;
        } else if ((b >> 4) == 14) {
            n = 3, c = b & 0x0F;
        } else if ((b >> 3) == 30) {
            n = 4, c = b & 0x07;
        }
        if (n > 1) {
            bool ok = i + n <= s.size();
            for (size_t k = 1; ok && k < n; ++k) {
                auto t = (unsigned char)s[i + k];
                ok = (t & 0xC0) == 0x80;
                c = (c << 6) | (t & 0x3F);
            }
            if (!ok || c > 0x10FFFF || In(c, 0xD800, 0xDFFF)) c = 0xFFFD, n = 1;
        }
        Cp cp{};
        cp.cp = c;
        cp.byte = uint32_t(i);
        cp.len = uint8_t(n);
        out.push_back(cp);
        i += n;
    }
}

// Levels for one paragraph [b, e) from the bidirectional algorithm. Returns the paragraph level.
uint8_t ResolveLevels(std::vector<Cp>& v, size_t b, size_t e);

Face PreferredFace(Sc sc, uint32_t c, Face han) {
    switch (sc) {
        case Sc::Arabic:
            return Face::Arabic;
        case Sc::Thai:
            return Face::Thai;
        case Sc::Hangul:
            return Face::CJK_KR;
        case Sc::Han:
            return IsKana(c) ? Face::CJK_JP : han;
        default:
            return Face::Latin;
    }
}

const char* ScriptTag(Sc sc) {
    switch (sc) {
        case Sc::Greek:
            return "Grek";
        case Sc::Cyrillic:
            return "Cyrl";
        case Sc::Arabic:
            return "Arab";
        case Sc::Thai:
            return "Thai";
        case Sc::Hangul:
            return "Hang";
        case Sc::Han:
            return "Hani";
        default:
            return "Latn";
    }
}

// Common characters join the script around them inside their level run; marks join
// their base.
void ResolveScripts(std::vector<Cp>& v, size_t b, size_t e) {
    for (size_t i = b; i < e; ++i)
        if (v[i].sc == Sc::Inherited) v[i].sc = i > b ? v[i - 1].sc : Sc::Common;
    for (size_t i = b; i < e;) {
        size_t j = i;
        while (j < e && v[j].level == v[i].level) ++j;
        Sc last = Sc::Common;
        for (size_t k = i; k < j; ++k) {
            if (v[k].sc == Sc::Common)
                v[k].sc = last;
            else
                last = v[k].sc;
        }
        Sc next = Sc::Latin;
        for (size_t k = j; k-- > i;) {
            if (v[k].sc == Sc::Common)
                v[k].sc = next;
            else
                next = v[k].sc;
        }
        i = j;
    }
}

bool IsControl(uint32_t c) {
    return c < 0x20 || In(c, 0x7F, 0x9F);
}

// The bundled faces first (preferred, then the others), then the same order in the full
// system fonts; a character none can draw keeps its preferred face (its box) and is logged.
void ResolveFaces(std::vector<Cp>& v, size_t b, size_t e, bool bold, Face han) {
    const Face chain[] = {Face::Latin, han, Face::Arabic, Face::Thai};
    for (size_t i = b; i < e; ++i) {
        Cp& c = v[i];
        c.system = false;
        if (IsIgnorable(c.cp) && i > b) {
            c.face = v[i - 1].face;
            c.system = v[i - 1].system;
            continue;
        }
        Face want = PreferredFace(c.sc, c.cp, han);
        bool wantSystem = false;
        // A mark stays on its base's face when that face can draw it.
        if (i > b && IsCombiningMark(c.cp)) {
            want = v[i - 1].face;
            wantSystem = v[i - 1].system;
        }
        c.face = want;
        c.system = wantSystem;
        if (FontLibrary::Provides(want, bold, c.cp, wantSystem)) continue;
        bool found = false;
        for (bool system : {false, true}) {
            if (system && FontLibrary::Provides(want, bold, c.cp, true)) {
                c.system = found = true;
                break;
            }
            for (Face f : chain)
                // Only the wanted face is fetched when missing, not every face tried.
                if (f != want && FontLibrary::Provides(f, bold, c.cp, system, false)) {
                    c.face = f;
                    c.system = system;
                    found = true;
                    break;
                }
            if (found) break;
        }
        if (!found) {
            c.face = want;
            c.system = false;
            if (!IsControl(c.cp) && !IsIgnorable(c.cp)) FontLibrary::ReportMissingGlyph(c.cp);
        }
    }
}

// May a line break before v[i]? From the paragraph's break opportunities (LineBreaker),
// computed once per paragraph into Scratch::allow.
bool CanBreakBefore(const std::vector<Cp>& v, size_t b, size_t i);

// Clusters: a base with its marks; the unit of forced breaks inside long words.
bool ClusterStartsAt(const std::vector<Cp>& v, size_t b, size_t i) {
    return i == b || !IsCombiningMark(v[i].cp);
}

struct Scratch {
    std::vector<Cp> cps;
    std::vector<uint32_t> chars;  // one paragraph's code points, for the libraries
    std::vector<uint8_t> levels;  // their bidi levels
    std::vector<uint8_t> allow;   // allow[i - b]: a line may start at v[i]
    std::string buf;
    std::vector<uint32_t> breaks;  // code point indices where lines start
    std::vector<ShapedRun> lineRuns;
    std::vector<uint8_t> runLevels;
    // Balanced breaking.
    std::vector<uint32_t> segStart, segInkEnd, chosen, dpFrom;
    std::vector<double> segFull, segInk, dpCost;
};

Scratch& Tmp() {
    static Scratch s;
    return s;
}

uint8_t ResolveLevels(std::vector<Cp>& v, size_t b, size_t e) {
    Scratch& t = Tmp();
    t.chars.clear();
    for (size_t i = b; i < e; ++i) t.chars.push_back(v[i].cp);
    const uint8_t para = BidiResolver::Resolve(t.chars.data(), t.chars.size(), t.levels);
    for (size_t i = b; i < e; ++i) v[i].level = t.levels[i - b];
    return para;
}

void ResolveBreaks(const std::vector<Cp>& v, size_t b, size_t e, const char* lang) {
    Scratch& t = Tmp();
    t.chars.clear();
    for (size_t i = b; i < e; ++i) t.chars.push_back(v[i].cp);
    LineBreaker::Breaks(t.chars.data(), t.chars.size(), lang, t.allow);
}

bool CanBreakBefore(const std::vector<Cp>&, size_t b, size_t i) {
    const auto& allow = Tmp().allow;
    return i > b && i - b < allow.size() && allow[i - b] != 0;
}

int RunWidth(std::string_view src, const std::vector<Cp>& v, size_t a, size_t z, bool bold,
             int px) {
    if (a >= z) return 0;
    auto& buf = Tmp().buf;
    buf.assign(src.substr(v[a].byte, v[z - 1].byte + v[z - 1].len - v[a].byte));
    TTF_Font* f =
        FontLibrary::Get(v[a].face, bold, px, ScriptTag(v[a].sc), v[a].level & 1, v[a].system);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, buf.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool SameRun(const Cp& a, const Cp& b) {
    return a.level == b.level && a.face == b.face && a.system == b.system &&
           ScriptTag(a.sc) == ScriptTag(b.sc);
}

// Width of v[a, z) measured as the runs it would form.
int SpanWidth(std::string_view src, const std::vector<Cp>& v, size_t a, size_t z, bool bold,
              int px) {
    int w = 0;
    for (size_t i = a; i < z;) {
        size_t j = i + 1;
        while (j < z && SameRun(v[i], v[j])) ++j;
        w += RunWidth(src, v, i, j, bold, px);
        i = j;
    }
    return w;
}

// Re-breaks a paragraph that greedy breaking gave lines > 1 lines, keeping that count: the
// fewest lines holding a single word (or, where words are not spaced, a single character),
// then the most even widths (least sum of squared slack). Segment widths are measured once
// and summed; the chosen lines are measured whole and must fit, else the greedy breaks stay.
// Answers the number of single-word lines left, or -1 when the greedy breaks stay.
int BalanceLines(std::string_view src, const std::vector<Cp>& v, size_t b, size_t e, bool bold,
                 int px, int maxWidth, size_t lines, std::vector<uint32_t>& starts) {
    Scratch& t = Tmp();
    auto& seg = t.segStart;
    auto& inkEnd = t.segInkEnd;
    seg.clear();
    inkEnd.clear();
    for (size_t i = b; i < e;) {
        size_t next = i + 1;
        while (next < e && !CanBreakBefore(v, b, next)) ++next;
        size_t z = next;
        while (z > i && v[z - 1].space) --z;
        seg.push_back(uint32_t(i));
        inkEnd.push_back(uint32_t(z));
        i = next;
    }
    const size_t m = seg.size();
    if (m < lines || m > 400) return -1;
    auto& full = t.segFull;
    auto& ink = t.segInk;
    full.assign(m + 1, 0.0);
    ink.assign(m, 0.0);
    // A single space after a word is the common gap: measured once per face.
    double spaceWidth[size_t(Face::Count)];
    std::fill(std::begin(spaceWidth), std::end(spaceWidth), -1.0);
    for (size_t i = 0; i < m; ++i) {
        size_t endFull = i + 1 < m ? seg[i + 1] : e;
        ink[i] = SpanWidth(src, v, seg[i], inkEnd[i], bold, px);
        double gap = 0;
        if (endFull == inkEnd[i] + 1 && v[inkEnd[i]].cp == ' ') {
            double& cached = spaceWidth[size_t(v[inkEnd[i]].face)];
            if (cached < 0) cached = SpanWidth(src, v, inkEnd[i], endFull, bold, px);
            gap = cached;
        } else if (endFull > inkEnd[i]) {
            gap = SpanWidth(src, v, inkEnd[i], endFull, bold, px);
        }
        full[i + 1] = full[i] + ink[i] + gap;
    }
    const double kInf = 1e300;
    const double W = double(maxWidth);
    const double lonePenalty = W * W * double(lines + 1);
    // cost[k][j]: the first j segments in k lines; from[k][j]: where the k-th line starts.
    auto& cost = t.dpCost;
    auto& from = t.dpFrom;
    const size_t row = m + 1;
    cost.assign((lines + 1) * row, kInf);
    from.assign((lines + 1) * row, 0);
    cost[0] = 0;
    for (size_t k = 1; k <= lines; ++k) {
        for (size_t j = k; j <= m; ++j) {
            double best = kInf;
            uint32_t arg = 0;
            for (size_t i = j; i-- > k - 1;) {
                double w = full[j - 1] - full[i] + ink[j - 1];
                if (w > W) break;  // starting earlier only widens the line
                double before = cost[(k - 1) * row + i];
                if (before >= kInf) continue;
                double c = before + (W - w) * (W - w) + (j - i == 1 ? lonePenalty : 0.0);
                if (c < best) best = c, arg = uint32_t(i);
            }
            cost[k * row + j] = best;
            from[k * row + j] = arg;
        }
    }
    if (cost[lines * row + m] >= kInf) return -1;
    auto& chosen = t.chosen;
    chosen.assign(lines, 0);
    size_t j = m;
    for (size_t k = lines; k >= 1; --k) {
        size_t i = from[k * row + j];
        chosen[k - 1] = uint32_t(i);
        j = i;
    }
    for (size_t k = 0; k < lines; ++k) {
        size_t lastSeg = (k + 1 < lines ? chosen[k + 1] : m) - 1;
        if (SpanWidth(src, v, seg[chosen[k]], inkEnd[lastSeg], bold, px) > maxWidth) return -1;
    }
    starts.resize(starts.size() - lines);
    int lone = 0;
    for (size_t k = 0; k < lines; ++k) {
        starts.push_back(seg[chosen[k]]);
        size_t next = k + 1 < lines ? chosen[k + 1] : m;
        lone += next - chosen[k] == 1 ? 1 : 0;
    }
    return lone;
}

// Line starts for paragraph [b, e) under a width limit: greedy over break opportunities,
// forcing cluster breaks when one word alone is too wide, then balanced (above) unless a
// word had to be cut. Each candidate line is measured whole: summing the pieces drifts by a
// rounded pixel per piece.
// Answers the number of wrapped lines holding a single word of several.
int BreakLines(std::string_view src, const std::vector<Cp>& v, size_t b, size_t e, bool bold,
               int px, int maxWidth, std::vector<uint32_t>& starts) {
    const size_t first = starts.size();
    starts.push_back(uint32_t(b));
    if (maxWidth <= 0 || e <= b) return 0;
    bool forced = false;
    size_t lineStart = b;
    size_t seg = b;
    while (seg < e) {
        size_t next = seg + 1;
        while (next < e && !CanBreakBefore(v, b, next)) ++next;
        size_t ink = next;
        while (ink > seg && v[ink - 1].space) --ink;
        if (seg > lineStart && SpanWidth(src, v, lineStart, ink, bold, px) > maxWidth) {
            starts.push_back(uint32_t(seg));
            lineStart = seg;
        }
        if (seg == lineStart && SpanWidth(src, v, seg, ink, bold, px) > maxWidth) {
            // One word wider than the line: cut it between clusters.
            forced = true;
            size_t a = seg;
            while (a < ink) {
                size_t z = a + 1;
                while (z < ink && !ClusterStartsAt(v, b, z)) ++z;
                size_t best = z;
                for (size_t t = z; t < ink;) {
                    ++t;
                    while (t < ink && !ClusterStartsAt(v, b, t)) ++t;
                    if (SpanWidth(src, v, a, t, bold, px) > maxWidth) break;
                    best = t;
                }
                if (best >= ink) break;
                starts.push_back(uint32_t(best));
                a = best;
            }
            lineStart = starts.back();
        }
        seg = next;
    }
    const size_t lines = starts.size() - first;
    if (lines < 2 || forced) return 0;
    int lone = BalanceLines(src, v, b, e, bold, px, maxWidth, lines, starts);
    if (lone >= 0) return lone;
    // Greedy breaks kept: its last line is the one that can hold a single word.
    size_t last = starts.back();
    for (size_t i = last + 1; i < e; ++i)
        if (CanBreakBefore(v, b, i)) return 0;
    return 1;
}

void Metrics(Face face, bool bold, int px, int& ascent, int& descent, int& skip) {
    ascent = descent = skip = 0;
    if (TTF_Font* f = FontLibrary::Get(face, bold, px)) {
        ascent = TTF_FontAscent(f);
        descent = -TTF_FontDescent(f);
        skip = std::max(TTF_FontLineSkip(f), ascent + descent);
    }
}

// Puts a line's runs (measured, in visual order) side by side and takes its height and
// baseline from the tallest face in it.
void PlaceLine(ShapedText& out, ShapedLine& line) {
    int ascent = 0, descent = 0, skip = 0;
    Face metricFace = line.runCount ? out.runs[line.firstRun].face : Face::Latin;
    Metrics(metricFace, out.bold, out.pixelSize, ascent, descent, skip);
    int x = 0;
    for (uint32_t i = line.firstRun; i < line.firstRun + line.runCount; ++i) {
        ShapedRun& r = out.runs[i];
        r.x = x;
        x += r.width;
        int ra, rd, rs;
        Metrics(r.face, out.bold, out.pixelSize, ra, rd, rs);
        ascent = std::max(ascent, ra);
        descent = std::max(descent, rd);
        skip = std::max(skip, rs);
    }
    line.width = x;
    line.baseline = ascent + std::max(0, (skip - ascent - descent) / 2);
    line.height = skip;
}

// Lays out v[a, z) as one line: runs, L1 for trailing spaces, L2 reordering, widths.
void BuildLine(std::string_view src, std::vector<Cp>& v, size_t a, size_t z, uint8_t para,
               bool softEnd, const TextLayoutParams& p, bool bold, ShapedText& out) {
    // Trailing spaces sit at the paragraph level; at a wrap they are not drawn at all.
    size_t end = z;
    while (end > a && v[end - 1].space) {
        v[end - 1].level = para;
        --end;
    }
    if (!softEnd) end = z;

    auto& runs = Tmp().lineRuns;
    auto& levels = Tmp().runLevels;
    runs.clear();
    levels.clear();
    for (size_t i = a; i < end;) {
        size_t j = i + 1;
        while (j < end && SameRun(v[i], v[j])) ++j;
        ShapedRun r;
        r.begin = v[i].byte;
        r.end = v[j - 1].byte + v[j - 1].len;
        r.face = v[i].face;
        r.system = v[i].system;
        r.rtl = v[i].level & 1;
        r.script = ScriptTag(v[i].sc);
        r.width = RunWidth(src, v, i, j, bold, p.pixelSize);
        if (!FontLibrary::IsAvailable(r.face, bold, r.system)) out.fontsMissing = true;
        runs.push_back(r);
        levels.push_back(v[i].level);
        i = j;
    }
    // L2: reverse every sequence at each level from the highest down to the lowest odd one.
    uint8_t hi = 0, loOdd = 255;
    for (uint8_t l : levels) {
        hi = std::max(hi, l);
        if (l & 1) loOdd = std::min(loOdd, l);
    }
    for (int lev = hi; lev >= int(loOdd) && lev > 0; --lev) {
        for (size_t i = 0; i < runs.size();) {
            if (levels[i] < lev) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && levels[j] >= lev) ++j;
            std::reverse(runs.begin() + i, runs.begin() + j);
            std::reverse(levels.begin() + i, levels.begin() + j);
            i = j;
        }
    }

    ShapedLine line;
    line.firstRun = uint32_t(out.runs.size());
    line.runCount = uint32_t(runs.size());
    out.runs.insert(out.runs.end(), runs.begin(), runs.end());
    out.lines.push_back(line);
    PlaceLine(out, out.lines.back());
}

// Lines from top to bottom, the block's size, and each line shifted by the alignment.
void StackLines(ShapedText& out) {
    int y = 0;
    out.width = 0;
    out.height = 0;
    for (ShapedLine& l : out.lines) {
        l.y = y;
        out.height = y + l.height;
        y += int(std::lround(l.height * out.lineSpacing));
        out.width = std::max(out.width, l.width);
    }
    for (ShapedLine& l : out.lines) {
        int shift = 0;
        if (out.alignment == TextAlignment::Center) shift = (out.width - l.width) / 2;
        if (out.alignment == TextAlignment::Right) shift = out.width - l.width;
        for (uint32_t r = l.firstRun; r < l.firstRun + l.runCount; ++r) out.runs[r].x += shift;
    }
    if (out.fontsMissing && out.runs.empty()) out.height = 0;
}

// The breaking rules' language: only CJK quotation marks differ.
const char* BreakLanguage(Face han) {
    switch (han) {
        case Face::CJK_JP:
            return "ja";
        case Face::CJK_KR:
            return "ko";
        case Face::CJK_SC:
        case Face::CJK_TC:
            return "zh";
        default:
            return nullptr;
    }
}

}  // namespace

float TextAnchorX(TextAnchor a) {
    switch (int(a) % 3) {
        case 0:
            return 0.0f;
        case 1:
            return 0.5f;
        default:
            return 1.0f;
    }
}

float TextAnchorY(TextAnchor a) {
    switch (int(a) / 3) {
        case 0:
            return 0.0f;
        case 1:
            return 0.5f;
        default:
            return 1.0f;
    }
}

TextAnchor MirrorAnchor(TextAnchor a) {
    int i = int(a);
    return TextAnchor(i / 3 * 3 + (2 - i % 3));
}

TextAlignment MirrorAlignment(TextAlignment a) {
    return TextAlignment(2 - int(a));
}

TextAlignment TextAnchorAlignment(TextAnchor a) {
    return TextAlignment(int(a) % 3);
}

void ShapedText::Clear() {
    text.clear();
    runs.clear();
    lines.clear();
    width = height = 0;
    rtl = false;
    alignment = TextAlignment::Left;
    lineSpacing = 1.0f;
    fontsMissing = false;
    loneWordLines = 0;
}

void TextShaper::Shape(std::string_view utf8, const TextLayoutParams& params, ShapedText& out) {
    if (!utf8.empty() && utf8.data() >= out.text.data() &&
        utf8.data() < out.text.data() + out.text.size()) {
        std::string copy(utf8);  // laying out a layout's own text again
        Shape(copy, params, out);
        return;
    }
    out.Clear();
    out.text.assign(utf8);
    out.bold = params.bold || FontLibrary::IsBold(params.font);
    out.pixelSize = std::clamp(params.pixelSize, 1, 512);
    out.alignment = params.alignment;
    out.lineSpacing = params.lineSpacing;
    TextLayoutParams p = params;
    p.pixelSize = out.pixelSize;
    if (!FontLibrary::EnsureInit()) {
        out.fontsMissing = true;
        return;
    }

    auto& v = Tmp().cps;
    Decode(out.text, v);
    for (Cp& c : v) {
        c.sc = ScriptOf(c.cp);
        c.space = IsSpace(c.cp);
    }
    // Han characters take the regional face the text itself asks for (kana: Japanese,
    // hangul: Korean), else the one of the UI language.
    Face han = FontLibrary::cjkFace();
    bool kana = false, hangul = false;
    for (const Cp& c : v) {
        kana |= IsKana(c.cp);
        hangul |= c.sc == Sc::Hangul;
    }
    if (kana)
        han = Face::CJK_JP;
    else if (hangul)
        han = Face::CJK_KR;

    const std::string_view src = out.text;
    bool first = true;
    for (size_t b = 0; b <= v.size();) {
        size_t e = b;
        while (e < v.size() && v[e].cp != '\n') ++e;
        size_t contentEnd = (e > b && v[e - 1].cp == '\r') ? e - 1 : e;
        uint8_t para = ResolveLevels(v, b, contentEnd);
        if (first) out.rtl = para == 1;
        first = false;
        ResolveScripts(v, b, contentEnd);
        ResolveFaces(v, b, contentEnd, out.bold, han);
        if (p.maxWidth > 0) ResolveBreaks(v, b, contentEnd, BreakLanguage(han));
        auto& starts = Tmp().breaks;
        starts.clear();
        out.loneWordLines +=
            BreakLines(src, v, b, contentEnd, out.bold, p.pixelSize, p.maxWidth, starts);
        for (size_t k = 0; k < starts.size(); ++k) {
            size_t a = starts[k];
            size_t z = k + 1 < starts.size() ? starts[k + 1] : contentEnd;
            BuildLine(src, v, a, z, para, k + 1 < starts.size(), p, out.bold, out);
        }
        if (e >= v.size()) break;
        b = e + 1;
    }

    StackLines(out);
}

void TextShaper::Rescale(const ShapedText& from, int pixelSize, ShapedText& out) {
    out = from;
    out.pixelSize = std::clamp(pixelSize, 1, 512);
    if (out.pixelSize == from.pixelSize) return;
    std::string buf;
    for (ShapedRun& r : out.runs) {
        r.width = 0;
        TTF_Font* f = FontLibrary::Get(r.face, out.bold, out.pixelSize, r.script, r.rtl, r.system);
        buf.assign(out.text, r.begin, r.end - r.begin);
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, buf.c_str(), &w, &h) == 0) r.width = w;
    }
    for (ShapedLine& l : out.lines) PlaceLine(out, l);
    StackLines(out);
}

void TextShaper::Measure(std::string_view utf8, const TextLayoutParams& params, int& width,
                         int& height) {
    static ShapedText tmp;
    TextLayoutParams p = params;
    p.maxWidth = 0;
    Shape(utf8, p, tmp);
    width = tmp.width;
    height = tmp.height;
}
