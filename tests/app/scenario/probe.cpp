// Pixel probes over a screenshot in binary PPM form (import -window root -depth 8 shot.ppm), for the desktop
// scenarios: one run reads the picture once and answers one question about it.
//
//   scenario_probe pages SHOT.ppm              the white page rectangles, one "x y w h" a line, largest first
//   scenario_probe dark SHOT.ppm X Y W H        the number of dark pixels (text) in the rectangle
//   scenario_probe blank SHOT.ppm X Y W H       prints "blank" when the rectangle is one flat colour, else "drawn"
//   scenario_probe pitch SHOT.ppm X Y W H       the median distance in pixels between the tops of text lines
//   scenario_probe colour SHOT.ppm R G B [T]    "x y w h" bounding the pixels of that colour (within T, by default 24,
//                                               in each channel); fails when there are none
//   scenario_probe differ SHOT.ppm OTHER.ppm X Y W H   the number of pixels of the rectangle that differ
//   scenario_probe row SHOT.ppm X Y W H         the y of the rectangle's row with the most pixels that are not white
//                                               (a rule across it; the lowest of equals); fails when all are white
//   scenario_probe column SHOT.ppm X Y W H      the x of the rectangle's column with the most dark pixels (a line down
//                                               it; the rightmost of equals); fails when none is dark
//   scenario_probe rightmost SHOT.ppm X Y W H   the x of the rectangle's rightmost dark pixel, 0 when none is dark
//   scenario_probe light_end SHOT.ppm X Y END   the first x from X along row Y, before END, whose pixel is not light
//                                               (a channel at most 240); END when there is none
//   scenario_probe shade SHOT.ppm R G B T X Y W H   the number of pixels of the rectangle within T of that colour
//   scenario_probe well SHOT.ppm X Y W H        "x0 x1 bottom" of the toolbar's tab well inside the rectangle
//   scenario_probe ruler SHOT.ppm X Y W         "bottom indent": the paragraph ruler's bottom line above (X, Y) and its
//                                               first-line indent marker's x; fails when there is none
//   scenario_probe pixel SHOT.ppm X Y           the pixel's colour as "r,g,b"
//   scenario_probe png SHOT.ppm OUT.png         the picture written as a PNG file (for people to look at)
//
// A rectangle is cut to the picture; a picture that is not an 8-bit binary PPM, or a point or row outside it, is an
// error (exit status 2). A question with no answer ends with exit status 1.

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Colour = std::array<int, 3>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // width * height RGB triples, row by row

    Colour at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    bool dark(int x, int y) const
    {
        const Colour c = at(x, y);
        return c[0] + c[1] + c[2] < 3 * 110;
    }
    bool white(int x, int y) const { return at(x, y) == Colour{255, 255, 255}; }
};

struct Rect {
    int x0, y0, x1, y1;  // half-open, cut to the picture
};

// A rectangle wholly off the picture (or of no size) is refused: a check of "nothing drawn here" must not pass on
// coordinates that name no pixel.
Rect cut(const Picture& p, int x, int y, int w, int h)
{
    const Rect r{std::max(0, x), std::max(0, y), std::clamp(x + w, 0, p.width), std::clamp(y + h, 0, p.height)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        throw std::runtime_error("the rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                                 std::to_string(w) + "x" + std::to_string(h) + " holds no pixel of the picture");
    return r;
}

Picture readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    std::vector<std::string> fields;
    while (fields.size() < 4) {
        while (pos < data.size() && std::isspace(data[pos]))
            ++pos;
        if (pos >= data.size())
            throw std::runtime_error("a cut PPM header: " + path);
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n')
                ++pos;
            continue;
        }
        size_t end = pos;
        while (end < data.size() && !std::isspace(data[end]) && end - pos < 16)
            ++end;
        fields.emplace_back(data.begin() + pos, data.begin() + end);
        pos = end;
    }
    ++pos;
    auto number = [&](const std::string& s) {
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 6)
            throw std::runtime_error("not an 8-bit binary PPM: " + path);
        return std::stoi(s);
    };
    Picture p;
    if (fields[0] != "P6" || number(fields[3]) != 255)
        throw std::runtime_error("not an 8-bit binary PPM: " + path);
    p.width = number(fields[1]);
    p.height = number(fields[2]);
    const size_t size = static_cast<size_t>(p.width) * p.height * 3;
    if (pos > data.size() || data.size() - pos < size)
        throw std::runtime_error("a PPM shorter than its header says: " + path);
    p.pixels.assign(data.begin() + pos, data.begin() + pos + size);
    return p;
}

int integer(const char* s)
{
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < -1000000 || v > 1000000)
        throw std::runtime_error(std::string("not a number: ") + s);
    return static_cast<int>(v);
}

bool near(const Colour& c, const Colour& v, int t)
{
    return std::abs(c[0] - v[0]) <= t && std::abs(c[1] - v[1]) <= t && std::abs(c[2] - v[2]) <= t;
}

// Rectangles of white paper at least 120 by 120: rows whose white span (from the first white run of at least 12
// pixels to the last one, so that text inside the page does not break it) stays the same within 2 pixels.
std::vector<std::array<int, 4>> pages(const Picture& p)
{
    constexpr int minWidth = 120, minHeight = 120, margin = 12;
    // The span of row y, or {-1, -1} when it has none.
    auto span = [&](int y) -> std::pair<int, int> {
        int first = -1, last = -1;
        for (int x = 0; x < p.width;) {
            if (!p.white(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < p.width && p.white(x, y))
                ++x;
            if (x - start >= margin) {
                if (first < 0)
                    first = start;
                last = x;
            }
        }
        if (first < 0 || last - first < minWidth)
            return {-1, -1};
        return {first, last};
    };
    std::vector<std::array<int, 4>> found;
    std::pair<int, int> current{-1, -1};
    int top = 0;
    for (int y = 0; y <= p.height; ++y) {
        const auto s = y < p.height ? span(y) : std::pair<int, int>{-1, -1};
        const bool open = current.first >= 0;
        if (open && s.first >= 0 && std::abs(s.first - current.first) <= 2 && std::abs(s.second - current.second) <= 2)
            continue;
        if (open && y - top >= minHeight)
            found.push_back({current.first, top, current.second - current.first, y - top});
        current = s;
        top = y;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a[2] * a[3] > b[2] * b[3]; });
    return found;
}

int countIn(const Rect& r, auto&& test)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            n += test(x, y) ? 1 : 0;
    return n;
}

bool blank(const Picture& p, const Rect& r)
{
    std::optional<Colour> first;
    for (int y = r.y0; y < r.y1; y += 3)
        for (int x = r.x0; x < r.x1; x += 3) {
            const Colour c = p.at(x, y);
            if (!first)
                first = c;
            else if (c != *first)
                return false;
        }
    return true;
}

int pitch(const Picture& p, const Rect& r)
{
    // A row of text has many dark pixels; frame lines across it only a few.
    std::vector<bool> rows;
    for (int y = r.y0; y < r.y1; ++y) {
        int n = 0;
        for (int x = r.x0; x < r.x1; ++x)
            n += p.dark(x, y) ? 1 : 0;
        rows.push_back(n >= 8);
    }
    std::vector<int> tops;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] && !rows[i - 1])
            tops.push_back(static_cast<int>(i));
    std::vector<int> gaps;
    for (size_t i = 1; i < tops.size(); ++i)
        gaps.push_back(tops[i] - tops[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    return gaps.empty() ? 0 : gaps[gaps.size() / 2];
}

// The row of the paragraph ruler's bottom line above (x, y): scanning upwards, the first row whose pixels from x to
// x + w are nearly all the line's mid grey while the row two above is the ruler's light grey.
std::optional<int> rulerBottom(const Picture& p, int x, int y, int w)
{
    auto share = [&](int row, const Colour& colour, int t) {
        int n = 0;
        for (int xx = std::max(0, x); xx < std::min(p.width, x + w); ++xx)
            n += near(p.at(xx, row), colour, t) ? 1 : 0;
        return double(n) / std::max(1, w);
    };
    for (int row = std::min(y, p.height - 1); row > 1; --row)
        if (share(row, {128, 128, 128}, 6) > 0.9 && share(row - 2, {236, 236, 236}, 4) > 0.5)
            return row;
    return std::nullopt;
}

// The x of the first-line indent marker of the ruler whose bottom line is the row: the middle of the marker's dark
// grey above the ruler line (where no tab stands yet).
std::optional<int> rulerIndent(const Picture& p, int bottom)
{
    int low = -1, high = -1;
    for (int y = std::max(0, bottom - 27); y < bottom - 21; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), {77, 77, 77}, 24)) {
                low = low < 0 ? x : std::min(low, x);
                high = std::max(high, x);
            }
    if (low < 0)
        return std::nullopt;
    return (low + high) / 2;
}

// The toolbar's tab well inside the rectangle: the longest row run of its frame's grey (153) is the frame's straight
// bottom edge; the frame's rounded corners stand 4 pixels beyond either end of it.
std::optional<std::array<int, 3>> tabWell(const Picture& p, const Rect& r)
{
    int bestRun = 0, bestX = 0, bestY = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        int run = 0;
        for (int x = r.x0; x < r.x1; ++x) {
            if (p.at(x, y) == Colour{153, 153, 153}) {
                ++run;
                if (run >= 30 && run > bestRun) {
                    bestRun = run;
                    bestX = x - run + 1;
                    bestY = y;
                }
            } else {
                run = 0;
            }
        }
    }
    if (bestRun == 0)
        return std::nullopt;
    return std::array<int, 3>{bestX - 4, bestX + bestRun + 3, bestY};
}

void writePng(const Picture& p, const std::string& path)
{
    // Each row behind a filter byte of 0, compressed quickly: the pictures are for people to look at.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(p.width * 3 + 1) * p.height);
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);
        const auto row = p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width * 3;
        raw.insert(raw.end(), row, row + p.width * 3);
    }
    uLongf size = compressBound(raw.size());
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, raw.data(), raw.size(), 1) != Z_OK)
        throw std::runtime_error("cannot compress " + path);
    packed.resize(size);

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [](std::vector<unsigned char>& to, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            to.push_back(static_cast<unsigned char>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
        be32(file, static_cast<uint32_t>(body.size()));
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        file.insert(file.end(), typed.begin(), typed.end());
        be32(file, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    std::vector<unsigned char> header;
    be32(header, static_cast<uint32_t>(p.width));
    be32(header, static_cast<uint32_t>(p.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filtering, not interlaced
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});

    // Written under a temporary name and renamed, so that a reader never finds half a picture.
    const std::string part = path + ".part";
    {
        std::ofstream outFile(part, std::ios::binary | std::ios::trunc);
        outFile.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!outFile.flush())
            throw std::runtime_error("cannot write " + part);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

int usage()
{
    std::cerr << "usage: scenario_probe QUESTION SHOT.ppm ARGUMENTS (see probe.cpp)\n";
    return 2;
}

int run(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string question = argv[1];
    const Picture p = readPpm(argv[2]);
    auto needs = [&](int count) {
        if (argc < 3 + count)
            throw std::runtime_error(question + " takes " + std::to_string(count) + " numbers after the picture");
    };
    auto arg = [&](int i) { return integer(argv[3 + i]); };
    auto rect = [&](int first) { return cut(p, arg(first), arg(first + 1), arg(first + 2), arg(first + 3)); };
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height)
            throw std::runtime_error("the point " + std::to_string(x) + "," + std::to_string(y) +
                                     " is outside the picture");
    };

    if (question == "pages") {
        for (const auto& r : pages(p))
            std::cout << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3] << '\n';
    } else if (question == "dark") {
        needs(4);
        std::cout << countIn(rect(0), [&](int x, int y) { return p.dark(x, y); }) << '\n';
    } else if (question == "blank") {
        needs(4);
        std::cout << (blank(p, rect(0)) ? "blank" : "drawn") << '\n';
    } else if (question == "pitch") {
        needs(4);
        std::cout << pitch(p, rect(0)) << '\n';
    } else if (question == "colour") {
        needs(3);
        const Colour c{arg(0), arg(1), arg(2)};
        const int t = argc > 6 ? arg(3) : 24;
        int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (near(p.at(x, y), c, t)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0)
            return 1;
        std::cout << x0 << ' ' << y0 << ' ' << x1 - x0 + 1 << ' ' << y1 - y0 + 1 << '\n';
    } else if (question == "differ") {
        if (argc < 8)
            throw std::runtime_error("differ takes another picture and a rectangle");
        const Picture other = readPpm(argv[3]);
        if (other.width != p.width || other.height != p.height)
            throw std::runtime_error("the two pictures differ in size");
        const Rect r = cut(p, integer(argv[4]), integer(argv[5]), integer(argv[6]), integer(argv[7]));
        std::cout << countIn(r, [&](int x, int y) { return p.at(x, y) != other.at(x, y); }) << '\n';
    } else if (question == "row" || question == "column") {
        needs(4);
        const Rect r = rect(0);
        const bool rows = question == "row";
        int best = 0, where = 0;
        for (int i = rows ? r.y0 : r.x0; i < (rows ? r.y1 : r.x1); ++i) {
            const int n = rows ? countIn({r.x0, i, r.x1, i + 1}, [&](int x, int y) { return !p.white(x, y); })
                               : countIn({i, r.y0, i + 1, r.y1}, [&](int x, int y) { return p.dark(x, y); });
            if (n > 0 && n >= best)
                best = n, where = i;
        }
        if (best == 0)
            return 1;
        std::cout << where << '\n';
    } else if (question == "rightmost") {
        needs(4);
        const Rect r = rect(0);
        int last = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                if (p.dark(x, y))
                    last = std::max(last, x);
        std::cout << last << '\n';
    } else if (question == "light_end") {
        needs(3);
        int x = arg(0);
        const int y = arg(1), end = arg(2);
        inside(x, y);
        while (x < end && x < p.width) {
            const Colour c = p.at(x, y);
            if (std::min({c[0], c[1], c[2]}) <= 240)
                break;
            ++x;
        }
        std::cout << x << '\n';
    } else if (question == "shade") {
        needs(8);
        const Colour c{arg(0), arg(1), arg(2)};
        const int t = arg(3);
        std::cout << countIn(rect(4), [&](int x, int y) { return near(p.at(x, y), c, t); }) << '\n';
    } else if (question == "well") {
        needs(4);
        const auto well = tabWell(p, rect(0));
        if (!well)
            return 1;
        std::cout << (*well)[0] << ' ' << (*well)[1] << ' ' << (*well)[2] << '\n';
    } else if (question == "ruler") {
        needs(3);
        const auto bottom = rulerBottom(p, arg(0), arg(1), arg(2));
        const auto indent = bottom ? rulerIndent(p, *bottom) : std::nullopt;
        if (!indent)
            return 1;
        std::cout << *bottom << ' ' << *indent << '\n';
    } else if (question == "pixel") {
        needs(2);
        inside(arg(0), arg(1));
        const Colour c = p.at(arg(0), arg(1));
        std::cout << c[0] << ',' << c[1] << ',' << c[2] << '\n';
    } else if (question == "png") {
        if (argc < 4)
            throw std::runtime_error("png takes the file to write");
        writePng(p, argv[3]);
    } else {
        return usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "scenario_probe: " << e.what() << '\n';
        return 2;
    }
}
