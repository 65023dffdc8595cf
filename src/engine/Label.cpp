/*
 * Lays out text in lines, renders it with an optional shadow into one texture and draws that as a
 * quad. Setters that can move line breaks or change sizes run relayout(), while those that alter
 * only the look mark the texture dirty; rasterise() then runs once in the next draw(). Layout
 * works in pixels at rasterScale_, so draw() must compare that scale with the renderer's before it
 * uses the texture. Masks of one byte per pixel carry the glyph coverage and the shadow until
 * composeRgba() colours them. Pixel rectangles count y downwards from the top of the content box,
 * and draw() turns them into units with y upwards.
 */
#include "engine/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/Renderer.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// Three box-blur passes come close to a Gaussian; each pass spreads the shadow by its radius.
constexpr int kBlurPasses = 3;
// Caps the blur radius and the spread separately, so a shadow reaches at most 3 * 128 + 128 = 512
// pixels past its shifted text.
constexpr int kMaxBlurPixels = 128;

/// The characters the font can draw: line breaks kept, tabs as spaces, other control characters dropped.
std::u32string drawableText(TTF_Font* font, const std::u32string& text) {
    std::u32string out;
    for (char32_t cp : text) {
        if (cp == U'\t') cp = U' ';
        if (cp == U'\n' || (cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && TTF_GlyphIsProvided32(font, cp)))
            out.push_back(cp);
    }
    return out;
}

std::vector<std::u32string> splitParagraphs(const std::u32string& text) {
    // Starting with one paragraph means that empty text yields one empty paragraph, and "a\n"
    // yields two, the second empty.
    std::vector<std::u32string> paragraphs(1);
    for (char32_t cp : text) {
        if (cp == U'\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(cp);
    }
    return paragraphs;
}

bool isCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

/// Closing punctuation and small kana, which must not begin a line.
bool mustNotStartLine(char32_t cp) {
    static constexpr std::u32string_view kClosers =
        U")]}、。，．！？：；）］｝」』】〕〉》〗…‥ー・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々";
    return kClosers.find(cp) != std::u32string_view::npos;
}

/// Opening brackets, which must not end a line.
bool mustNotEndLine(char32_t cp) {
    static constexpr std::u32string_view kOpeners = U"([{（［｛「『【〔〈《〖";
    return kOpeners.find(cp) != std::u32string_view::npos;
}

/// Whether a line may end before `text[i]`: at spaces, after hyphens and next to CJK characters.
bool canBreakBefore(const std::u32string& text, size_t i) {
    // Needs 1 <= i < text.size(); breakParagraph() keeps to this by never testing a position at or
    // before the start of its line, nor the end of the paragraph.
    char32_t before = text[i - 1], after = text[i];
    if (after == U' ' || before == U' ') return true;
    // Comes before the CJK test, because closing marks and small kana fall in the CJK ranges
    // themselves and would otherwise allow a break.
    if (mustNotStartLine(after) || mustNotEndLine(before)) return false;
    return before == U'-' || isCjk(before) || isCjk(after);
}

/// How many characters from the start of `rest` fit in `widthPixels` (at least one, so lines always advance).
size_t fittingCount(TTF_Font* font, std::u32string_view rest, int widthPixels) {
    // A glyph advances by at least a pixel, so no more than widthPixels + 1 characters need measuring.
    size_t window = std::min(rest.size(), static_cast<size_t>(widthPixels) + 1);
    std::string utf8 = Utf8::encode(rest.substr(0, window));
    int extent = 0, count = 0;
    // A failed measurement counts as one character, which keeps the loop in breakParagraph()
    // moving.
    if (TTF_MeasureUTF8(font, utf8.c_str(), widthPixels, &extent, &count) != 0) return 1;
    return std::max<size_t>(static_cast<size_t>(count), 1);
}

/// Greedy line breaking of one paragraph into lines no wider than `widthPixels`; sets `cutWord` when a word
/// had to be cut because it is wider than the line.
std::vector<std::u32string> breakParagraph(TTF_Font* font, const std::u32string& paragraph, int widthPixels,
                                           bool& cutWord) {
    std::vector<std::u32string> lines;
    size_t pos = 0, n = paragraph.size();
    while (pos < n) {
        size_t end = pos + fittingCount(font, std::u32string_view(paragraph).substr(pos), widthPixels);
        if (end < n) {
            // Walks back from the overflow to the nearest allowed break. When 8 characters of
            // "hello world" fit, breakAt goes from 8 to 6, just after the space; the line becomes
            // "hello" once trimmed, and the next one starts at "world".
            size_t breakAt = end;
            while (breakAt > pos + 1 && !canBreakBefore(paragraph, breakAt)) --breakAt;
            // No break opportunity in the line: cut the word where it overflows.
            if (canBreakBefore(paragraph, breakAt))
                end = breakAt;
            else
                cutWord = true;
        }
        // Spaces at a break belong to neither line: they are trimmed here and skipped before the
        // next line starts. A piece made only of spaces adds no line, while spaces that open a
        // paragraph stay when text follows them on the line.
        std::u32string line = paragraph.substr(pos, end - pos);
        while (!line.empty() && line.back() == U' ') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        pos = end;
        while (pos < n && paragraph[pos] == U' ') ++pos;
    }
    if (lines.empty()) lines.emplace_back();  // an empty paragraph still takes a line
    return lines;
}

int textWidth(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// The part of a line that fits in `widthPixels` (the whole line when it fits).
std::string clipToWidth(TTF_Font* font, const LabelLine& line, int widthPixels) {
    if (line.widthPixels <= widthPixels) return line.text;
    if (widthPixels <= 0) return {};
    std::u32string chars = Utf8::decode(line.text);
    int extent = 0, count = 0;
    // The count is in characters, not bytes, so the cut is made on the decoded text and cannot
    // split a UTF-8 sequence.
    if (TTF_MeasureUTF8(font, line.text.c_str(), widthPixels, &extent, &count) != 0) return {};
    return Utf8::encode(std::u32string_view(chars).substr(0, static_cast<size_t>(count)));
}

/// Writes the coverage of rendered glyphs into `mask` at (x, y), keeping the larger value where lines
/// overlap.
void blitCoverage(SDL_Surface* glyphs, std::vector<uint8_t>& mask, int maskWidth, int maskHeight, int x,
                  int y) {
    // Converting to ARGB8888 puts alpha in the top byte of each 32-bit value, which is what the
    // shift by 24 below reads, whatever format the glyphs came in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    // Rows and columns that fall outside the mask are skipped: with y = -3, copying starts at
    // glyph row 3, which lands in mask row 0.
    for (int row = std::max(0, -y); row < argb->h && y + row < maskHeight; ++row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                               static_cast<ptrdiff_t>(row) * argb->pitch);
        uint8_t* out = mask.data() + static_cast<size_t>(y + row) * maskWidth;
        for (int col = std::max(0, -x); col < argb->w && x + col < maskWidth; ++col)
            out[x + col] = std::max(out[x + col], static_cast<uint8_t>(pixels[col] >> 24));
    }
    SDL_FreeSurface(argb);
}

/// One box-blur pass along a line of `count` values `stride` apart; outside the line counts as empty.
void boxBlurLine(uint8_t* data, int count, int stride, int radius, std::vector<int>& prefix) {
    // Prefix sums give each window's total with one subtraction, and since they are complete
    // before the first write, the line can be blurred in place.
    prefix.assign(static_cast<size_t>(count) + 1, 0);
    for (int k = 0; k < count; ++k) prefix[k + 1] = prefix[k] + data[static_cast<ptrdiff_t>(k) * stride];
    int window = 2 * radius + 1;
    for (int k = 0; k < count; ++k) {
        int sum = prefix[std::min(count, k + radius + 1)] - prefix[std::max(0, k - radius)];
        data[static_cast<ptrdiff_t>(k) * stride] = static_cast<uint8_t>((sum + window / 2) / window);
    }
}

/// Each value becomes the largest within `radius` along the line (one axis of a square dilation).
void dilateLine(uint8_t* data, int count, int stride, int radius, std::vector<uint8_t>& copy) {
    // Reads must come from a copy: in place, a value that had just grown would be picked up by its
    // neighbours and spread beyond `radius`.
    copy.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) copy[k] = data[static_cast<ptrdiff_t>(k) * stride];
    for (int k = 0; k < count; ++k) {
        uint8_t most = 0;
        for (int j = std::max(0, k - radius); j <= std::min(count - 1, k + radius); ++j)
            most = std::max(most, copy[j]);
        data[static_cast<ptrdiff_t>(k) * stride] = most;
    }
}

// Rows first, then columns over that result, which together take the maximum over a square of side
// 2 * radius + 1.
void dilate(std::vector<uint8_t>& mask, int width, int height, int radius) {
    std::vector<uint8_t> copy;
    for (int row = 0; row < height; ++row)
        dilateLine(mask.data() + static_cast<size_t>(row) * width, width, 1, radius, copy);
    for (int col = 0; col < width; ++col) dilateLine(mask.data() + col, height, width, radius, copy);
}

// Each pass blurs rows and then columns, so coverage moves up to kBlurPasses * radius pixels in
// each direction. canvasRect() reserves that much room; both must change together.
void boxBlur(std::vector<uint8_t>& mask, int width, int height, int radius) {
    std::vector<int> prefix;
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        for (int row = 0; row < height; ++row)
            boxBlurLine(mask.data() + static_cast<size_t>(row) * width, width, 1, radius, prefix);
        for (int col = 0; col < width; ++col) boxBlurLine(mask.data() + col, height, width, radius, prefix);
    }
}

bool isTranslationOnly(const AffineTransform& m) {
    constexpr float kEpsilon = 1e-4f;
    return std::fabs(m.a - 1) < kEpsilon && std::fabs(m.d - 1) < kEpsilon && std::fabs(m.b) < kEpsilon &&
           std::fabs(m.c) < kEpsilon;
}

/// Puts a translation on whole pixels so that the texture maps one to one onto the screen.
AffineTransform snappedToPixels(AffineTransform m, float scale) {
    // At scale 2, a tx of 10.3 units is 20.6 pixels, which rounds to 21 and gives 10.5 units.
    m.tx = std::round(m.tx * scale) / scale;
    m.ty = std::round(m.ty * scale) / scale;
    return m;
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    TTFConfig config;
    config.fontFilePath = fontFile;
    config.fontSize = fontSize;
    return createWithTTF(config, text, dimensions, hAlign, vAlign);
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, Size dimensions,
                            TextHAlignment hAlign, TextVAlignment vAlign) {
    // The fields are set directly rather than through the setters, so that creation costs a single
    // layout.
    auto* label = new Label();
    label->autorelease();
    label->text_ = text;
    label->config_ = config;
    // A negative dimension becomes 0, which stands for no limit: the layout then does not wrap at
    // a width, or takes the height from the text.
    label->dimensions_ = {std::max(0.f, dimensions.width), std::max(0.f, dimensions.height)};
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTTFConfig(const TTFConfig& config) {
    if (config == config_) return;
    config_ = config;
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    TTFConfig config = config_;
    config.fontSize = fontSize;
    setTTFConfig(config);
}

void Label::setDimensions(float width, float height) {
    Size dimensions{std::max(0.f, width), std::max(0.f, height)};
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, vAlign_);
}

void Label::setVerticalAlignment(TextVAlignment vAlign) {
    setAlignment(hAlign_, vAlign);
}

// Alignment only moves lines inside the box and leaves the breaks and the content size alone, so a
// new texture is enough and no layout is needed.
void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_) return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    markTextureDirty();
}

// The colour is baked into the texture's pixels by composeRgba(), so a change needs a new
// rasterisation.
void Label::setTextColor(Color4B color) {
    if (color == textColor_) return;
    textColor_ = color;
    markTextureDirty();
}

void Label::enableShadow(Color4B color, Size offset, float blurRadius, float spread) {
    // Clamping comes before the comparison, so a repeated call with the same negative blur or
    // spread still counts as unchanged.
    LabelShadow shadow{color, offset, std::max(0.f, blurRadius), std::max(0.f, spread)};
    if (shadowEnabled_ && shadow == shadow_) return;
    shadowEnabled_ = true;
    shadow_ = shadow;
    markTextureDirty();
}

// Only the texture shrinks; the content size does not include the shadow, so no layout follows.
void Label::disableShadow() {
    if (!shadowEnabled_) return;
    shadowEnabled_ = false;
    markTextureDirty();
}

// Used both for the room in canvasRect() and for the dilation in shadowMask(), so that the two
// agree. A spread of 1.5 units at scale 2 gives 3 pixels.
int Label::spreadPixels() const {
    return std::min(kMaxBlurPixels, static_cast<int>(std::lround(shadow_.spread * rasterScale_)));
}

float Label::displayScale() {
    float density = Director::hasInstance() ? Director::getInstance()->getPixelDensity() : 1;
    // A density that is zero, negative or not finite would spoil every size derived from it, so 1
    // stands in.
    return std::isfinite(density) && density > 0 ? density : 1;
}

void Label::setShrinkToFit(float minFontSize, float maxWidth) {
    // Values that are not finite become 0 before the comparison: a stored NaN would never equal
    // itself and would force a new layout on every call. A minimum of 0 turns shrinking off in
    // relayout().
    minFontSize = std::isfinite(minFontSize) ? std::max(0.f, minFontSize) : 0;
    maxWidth = std::isfinite(maxWidth) ? std::max(0.f, maxWidth) : 0;
    if (minFontSize == shrinkMinFontSize_ && maxWidth == shrinkMaxWidth_) return;
    shrinkMinFontSize_ = minFontSize;
    shrinkMaxWidth_ = maxWidth;
    relayout();
}

TTF_Font* Label::currentFont() const {
    // Uses the size that relayout() settled on, not the configured one, so that rasterise() draws
    // with the font the lines were measured with.
    float pixels = shownFontSize_ * rasterScale_;
    // Without a usable size or a font file there is no font; layoutLines() then leaves no lines
    // and rasterise() drops the texture.
    if (!std::isfinite(pixels) || pixels < 1 || config_.fontFilePath.empty()) return nullptr;
    return FontCache::instance().getFont(config_.fontFilePath, static_cast<int>(std::lround(pixels)),
                                         config_.faceIndex);
}

// Measures the text at the given scale, shrinks the font if asked to, and derives the content
// size. It starts again from the configured size each time, so text that was shrunk grows back
// when it gets shorter or its box larger.
void Label::relayout(float rasterScale) {
    rasterScale_ = rasterScale;
    shownFontSize_ = config_.fontSize;
    bool cutWord = layoutLines();
    // Shrinking in small steps keeps the text as large as its box allows; each step is one more layout.
    constexpr float kShrinkStep = 0.92f;
    // From size 20 with a minimum of 18, the steps are 18.4 and then 18, since 18.4 * 0.92 falls
    // below the minimum. The loop ends there even if the text still does not fit.
    while (shrinkMinFontSize_ > 0 && !fitsBox(cutWord) && shownFontSize_ > shrinkMinFontSize_) {
        shownFontSize_ = std::max(shrinkMinFontSize_, shownFontSize_ * kShrinkStep);
        cutWord = layoutLines();
    }
    // A fixed dimension wins over the measured one; otherwise the text block is converted back
    // from pixels to units.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : blockWidthPixels_ / rasterScale_,
                    dimensions_.height > 0 ? dimensions_.height : blockHeightPixels_ / rasterScale_});
}

bool Label::layoutLines() {
    lines_.clear();
    lineSkipPixels_ = 0;
    blockWidthPixels_ = 0;
    blockHeightPixels_ = 0;
    // Marked before the early return below, so that a label whose text became empty also gives up
    // its old texture.
    markTextureDirty();
    bool cutWord = false;
    TTF_Font* font = text_.empty() ? nullptr : currentFont();
    if (!font) return cutWord;
    lineSkipPixels_ = TTF_FontLineSkip(font);
    // Rounded down but never below 1, because 0 means no wrapping: 100.6 units at scale 2 wrap at
    // 201 pixels.
    int wrapWidth = dimensions_.width > 0 ? std::max(1, static_cast<int>(dimensions_.width * rasterScale_)) : 0;
    // Characters the font lacks are dropped before anything is measured, so the widths match what
    // is rendered later.
    for (const std::u32string& paragraph : splitParagraphs(drawableText(font, Utf8::decode(text_)))) {
        auto lines = wrapWidth > 0 ? breakParagraph(font, paragraph, wrapWidth, cutWord)
                                   : std::vector<std::u32string>{paragraph};
        for (const std::u32string& line : lines) {
            std::string utf8 = Utf8::encode(line);
            int width = textWidth(font, utf8);
            lines_.push_back({std::move(utf8), width});
            blockWidthPixels_ = std::max(blockWidthPixels_, width);
        }
    }
    // Empty lines count too, so blank paragraphs keep their height.
    blockHeightPixels_ = static_cast<int>(lines_.size()) * lineSkipPixels_;
    return cutWord;
}

bool Label::fitsBox(bool cutWord) const {
    // The shrink width matters only when the label has no width of its own; a limit of 0 means the
    // width is not checked.
    float widthLimit = dimensions_.width > 0 ? dimensions_.width : shrinkMaxWidth_;
    // A cut word counts as not fitting even though its pieces are narrow enough, so the font
    // shrinks until words stay whole or the minimum is reached.
    if (cutWord || (widthLimit > 0 && blockWidthPixels_ > widthLimit * rasterScale_)) return false;
    // Rounding the limit up forgives a fraction of a pixel: a box of 20.25 units at scale 2 is
    // 40.5 pixels and accepts a block of 41.
    return dimensions_.height <= 0 || blockHeightPixels_ <= std::ceil(dimensions_.height * rasterScale_);
}

// The result is negative for a line wider than the box, which then sticks out on the side away
// from its alignment or, when centred, on both. A centred line of 130 pixels in a box of 100
// starts at -15.
int Label::lineX(const LabelLine& line, int boxWidth) const {
    switch (hAlign_) {
        case TextHAlignment::LEFT:
            return 0;
        case TextHAlignment::CENTER:
            return (boxWidth - line.widthPixels) / 2;
        case TextHAlignment::RIGHT:
            return boxWidth - line.widthPixels;
    }
    return 0;
}

// Like lineX(), this may be negative: a block that is too tall overflows at the bottom, at both
// ends or at the top, according to the alignment.
int Label::blockTop(int boxHeight) const {
    switch (vAlign_) {
        case TextVAlignment::TOP:
            return 0;
        case TextVAlignment::CENTER:
            return (boxHeight - blockHeightPixels_) / 2;
        case TextVAlignment::BOTTOM:
            return boxHeight - blockHeightPixels_;
    }
    return 0;
}

Label::PixelRect Label::inkRect(int boxWidth, int boxHeight) const {
    int left = 0, right = 0;
    // Tells the first line with text from later ones; starting the minimum and maximum at 0
    // instead would stretch the rectangle to the left edge of the box.
    bool any = false;
    for (const LabelLine& line : lines_) {
        if (line.text.empty()) continue;
        int x = lineX(line, boxWidth);
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x + line.widthPixels) : x + line.widthPixels;
        any = true;
    }
    if (!any) return {};
    // Some glyphs reach past the font's ascent, descent or advance: leave them room.
    int margin = std::max(2, lineSkipPixels_ / 4);
    return {left - margin, blockTop(boxHeight) - margin, right - left + 2 * margin,
            blockHeightPixels_ + 2 * margin};
}

// Returns the union of the ink and its shifted, widened shadow, cut to the largest texture size.
// The origin stays put when the size is cut, so the excess is lost at the right and bottom.
Label::PixelRect Label::canvasRect(const PixelRect& ink) const {
    PixelRect canvas = ink;
    if (shadowEnabled_) {
        int blur = std::min(kMaxBlurPixels, static_cast<int>(std::lround(shadow_.blurRadius * rasterScale_)));
        // Each blur pass carries coverage further by the radius, and the dilation adds to that:
        // blur 4 and spread 2 need 3 * 4 + 2 = 14 pixels.
        int spread = kBlurPasses * blur + spreadPixels();
        int dx = static_cast<int>(std::lround(shadow_.offset.width * rasterScale_));
        // Negated because the offset's height points up while pixel rows count down.
        int dy = static_cast<int>(std::lround(-shadow_.offset.height * rasterScale_));
        // With dx = 5 and a reach of 14, the canvas grows by 9 pixels on the left and 19 on the
        // right.
        int left = std::min(ink.x, ink.x + dx - spread), top = std::min(ink.y, ink.y + dy - spread);
        int right = std::max(ink.x + ink.w, ink.x + ink.w + dx + spread);
        int bottom = std::max(ink.y + ink.h, ink.y + ink.h + dy + spread);
        canvas = {left, top, right - left, bottom - top};
    }
    canvas.w = std::min(canvas.w, kMaxTexturePixels);
    canvas.h = std::min(canvas.h, kMaxTexturePixels);
    return canvas;
}

std::vector<uint8_t> Label::textMask(TTF_Font* font, const PixelRect& canvas, int boxWidth,
                                     int boxHeight) const {
    std::vector<uint8_t> mask(static_cast<size_t>(canvas.w) * canvas.h, 0);
    // Subtracting the canvas origin turns box coordinates into mask coordinates, as is done for x
    // below.
    int top = blockTop(boxHeight) - canvas.y;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const LabelLine& line = lines_[i];
        int y = top + static_cast<int>(i) * lineSkipPixels_;
        // Lines wholly above or below the canvas are skipped before the cost of rendering them.
        if (line.text.empty() || y >= canvas.h || y + lineSkipPixels_ <= 0) continue;
        int x = lineX(line, boxWidth) - canvas.x;
        // Only the part left of the canvas edge is rendered, which keeps a very long line from
        // producing a huge glyph surface.
        std::string visible = clipToWidth(font, line, canvas.w - x);
        if (visible.empty()) continue;
        // White is arbitrary here: only the alpha is read from the glyphs, and composeRgba()
        // applies the text colour.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, visible.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        blitCoverage(glyphs, mask, canvas.w, canvas.h, x, y);
        SDL_FreeSurface(glyphs);
    }
    return mask;
}

// Shifts the text's coverage by the offset, then dilates it, then blurs it. The blur has to come
// last, or the dilation would widen its soft edge. Offsets and radii are rounded just as in
// canvasRect(), so the result fits the room reserved there.
std::vector<uint8_t> Label::shadowMask(const std::vector<uint8_t>& text, const PixelRect& canvas) const {
    std::vector<uint8_t> shadow(text.size(), 0);
    int dx = static_cast<int>(std::lround(shadow_.offset.width * rasterScale_));
    int dy = static_cast<int>(std::lround(-shadow_.offset.height * rasterScale_));
    for (int row = 0; row < canvas.h; ++row) {
        // Each target pixel looks up its source: with dy = 3, row 3 reads row 0, and rows 0 to 2
        // stay empty.
        int sourceRow = row - dy;
        if (sourceRow < 0 || sourceRow >= canvas.h) continue;
        for (int col = std::max(0, dx); col < canvas.w && col - dx < canvas.w; ++col)
            shadow[static_cast<size_t>(row) * canvas.w + col] =
                text[static_cast<size_t>(sourceRow) * canvas.w + (col - dx)];
    }
    if (int spread = spreadPixels(); spread > 0) dilate(shadow, canvas.w, canvas.h, spread);
    int blur = std::min(kMaxBlurPixels, static_cast<int>(std::lround(shadow_.blurRadius * rasterScale_)));
    if (blur > 0) boxBlur(shadow, canvas.w, canvas.h, blur);
    return shadow;
}

// Blends text over shadow into straight, not premultiplied, RGBA. An empty `shadow` means there is
// none; otherwise it must be as long as `text`.
std::vector<uint8_t> Label::composeRgba(const std::vector<uint8_t>& text,
                                        const std::vector<uint8_t>& shadow) const {
    std::vector<uint8_t> rgba(text.size() * 4);
    Color4B under = shadowEnabled_ ? shadow_.color : textColor_;
    for (size_t i = 0; i < text.size(); ++i) {
        int textAlpha = text[i] * textColor_.a / 255;
        int shadowAlpha = shadow.empty() ? 0 : shadow[i] * shadow_.color.a / 255;
        // With opaque colours, text coverage 128 and shadow coverage 200 give 200 * 127 / 255 =
        // 99, so alpha is 227. The sum cannot exceed 255, because the shadow only fills what the
        // text leaves open.
        int shadowShown = shadowAlpha * (255 - textAlpha) / 255;  // text drawn over its shadow
        int alpha = textAlpha + shadowShown;
        uint8_t* out = rgba.data() + i * 4;
        // This case also keeps the division by alpha in mix() from dividing by zero.
        if (alpha == 0) {
            // Transparent pixels keep a colour of their neighbours so that filtering leaves no dark fringe.
            out[0] = under.r, out[1] = under.g, out[2] = under.b, out[3] = 0;
            continue;
        }
        // Weights each colour by its share of the alpha: white text at 128 over a black shadow at
        // 99 gives 255 * 128 / 227 = 143.
        auto mix = [&](uint8_t textChannel, uint8_t shadowChannel) {
            return static_cast<uint8_t>((textChannel * textAlpha + shadowChannel * shadowShown) / alpha);
        };
        out[0] = mix(textColor_.r, shadow_.color.r);
        out[1] = mix(textColor_.g, shadow_.color.g);
        out[2] = mix(textColor_.b, shadow_.color.b);
        out[3] = static_cast<uint8_t>(alpha);
    }
    return rgba;
}

void Label::rasterise() {
    textureDirty_ = false;
    TTF_Font* font = lines_.empty() ? nullptr : currentFont();
    int boxWidth = static_cast<int>(std::lround(getContentSize().width * rasterScale_));
    int boxHeight = static_cast<int>(std::lround(getContentSize().height * rasterScale_));
    PixelRect canvas = font ? canvasRect(inkRect(boxWidth, boxHeight)) : PixelRect{};
    // With nothing to show, the old texture is released and draw() returns early.
    if (canvas.w <= 0 || canvas.h <= 0) {
        texture_ = nullptr;
        return;
    }
    std::vector<uint8_t> text = textMask(font, canvas, boxWidth, boxHeight);
    std::vector<uint8_t> shadow = shadowEnabled_ ? shadowMask(text, canvas) : std::vector<uint8_t>{};
    std::vector<uint8_t> rgba = composeRgba(text, shadow);
    // The surface borrows the memory of `rgba` instead of copying it, so the vector must stay
    // alive until the surface is freed below.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), canvas.w, canvas.h, 32,
                                                              canvas.w * 4, SDL_PIXELFORMAT_RGBA32);
    // A text that changes (a counting score, a clock) is rewritten where it was while it still fits there.
    bool reused = texture_ && texture_->referenceCount() == 1 && texture_->replacePixels(surface);
    // Pixels are replaced in place only while the reference count is 1, since another holder would
    // see its texture change.
    if (!reused) {
        texture_ = nullptr;  // its atlas slot is given back before a new one is sought
        texture_ = Director::getInstance()->getTextureCache().createTexture(surface);
    }
    SDL_FreeSurface(surface);
    // Kept with the texture because draw() needs the rectangle and the box height it was rendered
    // for to place the quad.
    textureRect_ = canvas;
    boxHeightPixels_ = boxHeight;
    ++renderCount_;
}

void Label::draw(Renderer& renderer, const DrawContext& context) {
    float scale = renderer.pixelsPerUnit();
    // A new scale makes the measured pixels stale. relayout() also marks the texture dirty, so the
    // next line renders it again; this order matters.
    if (scale > 0 && scale != rasterScale_) relayout(scale);
    if (textureDirty_) rasterise();
    if (!texture_) return;
    // Unscaled, unrotated text is placed on whole pixels, so that it maps texel for pixel and stays as sharp
    // as it was rasterised; scaled or rotated text is filtered.
    bool oneToOne = isTranslationOnly(context.transform);
    AffineTransform m = oneToOne ? snappedToPixels(context.transform, rasterScale_) : context.transform;
    // The quad covers the whole canvas, so margins and shadow reach past the content box without
    // changing its size.
    float left = textureRect_.x / rasterScale_, right = (textureRect_.x + textureRect_.w) / rasterScale_;
    // Flips y: for a box 40 pixels high and a canvas with y = -10 and h = 60 at scale 2, top is 25
    // and bottom is -5, which is 5 units beyond the 20-unit box at each end.
    float top = (boxHeightPixels_ - textureRect_.y) / rasterScale_;
    float bottom = (boxHeightPixels_ - textureRect_.y - textureRect_.h) / rasterScale_;
    Vec2 corners[4] = {m.apply({left, bottom}), m.apply({right, bottom}), m.apply({right, top}),
                       m.apply({left, top})};
    renderer.addQuad(texture_->sdl(), BlendMode::Normal, corners, texture_->pageUv(UvRect{}), context.color);
}

}  // namespace engine
