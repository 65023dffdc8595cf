#include "LegibilityProbe.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/platform/Platform.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesView.h"

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::Rect;

namespace {

// A pixel belongs to a text when removing the text changes its channels by more than this in sum; less is
// rounding in the blend.
constexpr int kInkThreshold = 12;
// Share of a text's ink allowed below the contrast limit (anti-aliased rims, a stray star behind a letter).
constexpr double kContrastPercentile = 0.10;
// A text keeps this share of its button's height clear of the button's edge, where the border is drawn.
constexpr float kButtonInset = 0.04f;
// Ink narrower than this share of the laid-out line means something is drawn over the text.
constexpr float kCoveredShare = 0.8f;
// A text with at least this share of its ink over an image's stands on it (a caption on its button).
constexpr double kStandsOnShare = 0.9;
// Clear space (design units) kept between a text and an image it does not stand on.
constexpr float kImageGap = 8;

std::string figure(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

bool isButton(const Node* node) {
    return dynamic_cast<const engine::Button*>(node) || dynamic_cast<const engine::MenuItem*>(node);
}

const Node* buttonAround(const Node* node) {
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (isButton(n)) return n;
    return nullptr;
}

/// The part of the window where the node can show: the window cut by every clipping container around it.
Rect shownRegion(const Node* node) {
    engine::Size window = engine::Director::getInstance()->getVisibleSize();
    Rect region{0, 0, window.width, window.height};
    for (const Node* n = node->getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<const engine::Layout*>(n);
        if (!layout || !layout->isClippingEnabled()) continue;
        Rect clip = layout->getWorldRect();
        float left = std::max(region.minX(), clip.minX()), right = std::min(region.maxX(), clip.maxX());
        float bottom = std::max(region.minY(), clip.minY()), top = std::min(region.maxY(), clip.maxY());
        region = {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
    }
    return region;
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

void collectLabels(Node* node, std::vector<Label*>& out) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(node)) {
        engine::NodeInfo info = engine::HeadlessDriver::info(label);
        bool hasInk = false;
        for (const engine::LabelLine& line : label->getLines()) hasInk = hasInk || line.widthPixels > 0;
        if (hasInk && info.opacity > 0 && label->getTextColor().a > 0 &&
            intersects(info.worldBounds, shownRegion(label)))
            out.push_back(label);
    }
    for (Node* child : node->getChildren()) collectLabels(child, out);
}

void collectImages(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<engine::Sprite*>(node) && engine::HeadlessDriver::info(node).opacity > 0 &&
        intersects(engine::HeadlessDriver::info(node).worldBounds, shownRegion(node)))
        out.push_back(node);
    for (Node* child : node->getChildren()) collectImages(child, out);
}

bool isAncestor(const Node* ancestor, const Node* node) {
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

/// The name a person finds the image by: its own, that of the button it is the face of, or where it is.
std::string imageName(const Node* image) {
    if (!image->getName().empty()) return image->getName();
    if (const Node* button = buttonAround(image); button && !button->getName().empty())
        return button->getName();
    Rect r = engine::HeadlessDriver::info(image).worldBounds;
    char where[96];
    std::snprintf(where, sizeof where, "unnamed at x %.0f..%.0f y %.0f..%.0f", r.minX(), r.maxX(), r.minY(),
                  r.maxY());
    return where;
}

/// Texts the screens place on or against an image on purpose, by text and image name.
struct Together {
    const char* text;
    const char* image;
    const char* reason;
};
constexpr Together kPlacedTogether[] = {
    {"replayCaption", "replay", "the replay caption is placed on the replay button's lower edge"},
    {"app2appCaption", "app2appButton", "the promotion caption is placed on its button's lower edge"},
    {"app2appCaption", "app2devloperButton", "the promotion caption is placed on its button's lower edge"},
};

bool placedTogether(const Label* text, const Node* image) {
    std::string imageNamed = imageName(image);
    return std::any_of(std::begin(kPlacedTogether), std::end(kPlacedTogether), [&](const Together& pair) {
        return text->getName() == pair.text && imageNamed == pair.image;
    });
}

struct Shared {
    size_t count = 0;
    int last = -1;  ///< the last shared pixel, to point at
};

Shared sharedPixels(const std::vector<int>& a, const std::vector<int>& b) {
    // Both lists run in frame order, so one merge counts what they share.
    Shared shared;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++shared.count, shared.last = a[i], ++i, ++j;
        }
    }
    return shared;
}

/// The letters of a text its lines leave out: those its font cannot draw (spaces and line breaks aside).
std::string missingLetters(const Label* label) {
    auto letters = [](const std::string& utf8) {
        std::vector<std::string> out;
        for (size_t i = 0; i < utf8.size();) {
            size_t length = 1;
            while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
                ++length;
            std::string letter = utf8.substr(i, length);
            if (letter != " " && letter != "\n" && letter != "\t") out.push_back(letter);
            i += length;
        }
        return out;
    };
    std::string drawn;
    for (const engine::LabelLine& line : label->getLines()) drawn += line.text;
    std::vector<std::string> shown = letters(drawn);
    std::string missing;
    size_t next = 0;  // the lines keep the text's order
    for (const std::string& letter : letters(label->getString())) {
        if (next < shown.size() && shown[next] == letter)
            ++next;
        else
            missing += letter;
    }
    return missing;
}

/// A Latin word the lines break inside ("Observatio" / "n"), which happens only where it is wider than the
/// box.
std::string brokenWord(const Label* label) {
    const auto& lines = label->getLines();
    auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& end = lines[i].text;
        const std::string& next = lines[i + 1].text;
        if (end.empty() || next.empty() || !isLetter(end.back()) || !isLetter(next.front())) continue;
        std::string join = end.substr(end.size() - std::min<size_t>(end.size(), 3)) + next.front();
        if (label->getString().find(join) != std::string::npos) return end + " / " + next;
    }
    return "";
}

size_t codePoints(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

Color3B LegibilityProbe::Frame::at(int x, int y) const {
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
}

LegibilityProbe::Frame LegibilityProbe::drawFrame() {
    auto* director = engine::Director::getInstance();
    Frame frame;
    director->runAfterNextDraw([&] {
        // Drawing is confined to the picture's box (the window may letterbox it): that is what is read.
        SDL_Renderer* renderer = director->getPlatform().renderer();
        SDL_Rect box{};
        SDL_RenderGetViewport(renderer, &box);
        frame.width = box.w, frame.height = box.h;
        frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                                 frame.width * 4))
            frame = {};
    });
    director->mainLoop(0);  // draws the current state without moving time on
    return frame;
}

LegibilityProbe::Frame LegibilityProbe::drawWithoutGlyphs(Label* label) {
    // A text's own shadow or outline is part of what its letters are read against, so only the letters go.
    if (!label->isShadowEnabled()) {
        label->setVisible(false);
        Frame frame = drawFrame();
        label->setVisible(true);
        return frame;
    }
    engine::Color4B color = label->getTextColor();
    label->setTextColor({color.r, color.g, color.b, 0});
    Frame frame = drawFrame();
    label->setTextColor(color);
    return frame;
}

std::vector<Label*> LegibilityProbe::shownLabels(Node* root) {
    std::vector<Label*> labels;
    if (!root) root = engine::Director::getInstance()->getRunningScene();
    if (root) collectLabels(root, labels);
    return labels;
}

LegibilityProbe::Ink LegibilityProbe::changedPixels(const Frame& with, const Frame& without,
                                                    const std::vector<bool>& unstable) {
    Ink ink;
    if (without.rgba.size() != with.rgba.size()) return ink;
    ink.minX = with.width, ink.minY = with.height;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            size_t i = (static_cast<size_t>(y) * with.width + x) * 4;
            int diff = std::abs(with.rgba[i] - without.rgba[i]) +
                       std::abs(with.rgba[i + 1] - without.rgba[i + 1]) +
                       std::abs(with.rgba[i + 2] - without.rgba[i + 2]);
            if (diff <= kInkThreshold || unstable[static_cast<size_t>(y) * with.width + x]) continue;
            ink.pixels.push_back(y * with.width + x);
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

std::vector<Node*> LegibilityProbe::shownImages() {
    std::vector<Node*> images;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        collectImages(scene, images);
    return images;
}

void LegibilityProbe::checkContrast(const Text& text, const Frame& without, float designScale,
                                    std::vector<LegibilityFinding>& out) {
    Label* label = text.label;
    engine::NodeInfo info = engine::HeadlessDriver::info(label);
    Color3B tint = label->getDisplayedColor();
    engine::Color4B own = label->getTextColor();
    Color3B ink{static_cast<uint8_t>(own.r * tint.r / 255), static_cast<uint8_t>(own.g * tint.g / 255),
                static_cast<uint8_t>(own.b * tint.b / 255)};
    double alpha = own.a / 255.0 * info.opacity / 255.0;
    std::vector<double> ratios;
    ratios.reserve(text.pixels.size());
    for (int index : text.pixels) {
        Color3B behind = without.at(index % without.width, index / without.width);
        auto mix = [&](uint8_t front, uint8_t back) {
            return static_cast<uint8_t>(std::lround(front * alpha + back * (1 - alpha)));
        };
        Color3B seen{mix(ink.r, behind.r), mix(ink.g, behind.g), mix(ink.b, behind.b)};
        ratios.push_back(UtilitiesColor::contrastRatio(seen, behind));
    }
    if (ratios.empty()) return;
    auto cut = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() * kContrastPercentile);
    std::nth_element(ratios.begin(), cut, ratios.end());
    double measured = *cut;
    float scaleY = label->getContentSize().height > 0
                       ? info.worldBounds.size.height / label->getContentSize().height
                       : 1;
    double designSize = label->getShownFontSize() * scaleY / designScale;
    double needed = designSize < kLargeTextDesignSize ? kSmallTextContrast : kLargeTextContrast;
    if (measured < needed)
        out.push_back(
            {label->getString(), figure("contrast %.2f:1 against what is behind it (needs %.1f:1 at "
                                        "%.0f design units)",
                                        measured, needed, designSize) +
                                     figure(", ink x %.0f..%.0f y %.0f..%.0f", text.minX, text.maxX + 1,
                                            text.minY, text.maxY + 1)});
}

void LegibilityProbe::checkBox(const Text& text, float unitsToPixels, int frameHeight,
                               std::vector<LegibilityFinding>& out) {
    Label* label = text.label;
    auto toPixels = [&](const Rect& r) {  // window units (y up) to frame pixels (y down)
        return Rect{r.minX() * unitsToPixels, frameHeight - r.maxY() * unitsToPixels,
                    r.size.width * unitsToPixels, r.size.height * unitsToPixels};
    };
    auto leaves = [&](const Rect& box, float inset) {
        return text.minX < box.minX() + inset || text.maxX + 1 > box.maxX() - inset ||
               text.minY < box.minY() + inset || text.maxY + 1 > box.maxY() - inset;
    };
    auto where = [&](const Rect& box) {
        return figure("ink x %.0f..%.0f y %.0f..%.0f", text.minX, text.maxX + 1, text.minY, text.maxY + 1) +
               figure(", box x %.0f..%.0f y %.0f..%.0f", box.minX(), box.maxX(), box.minY(), box.maxY());
    };
    engine::Size dimensions = label->getDimensions();
    // A glyph may reach a pixel or two past the font's ascent or descent.
    constexpr float kGlyphSlack = 2;
    if (dimensions.width > 0 && dimensions.height > 0) {
        Rect box = toPixels(engine::HeadlessDriver::info(label).worldBounds);
        if (leaves(box, -kGlyphSlack)) out.push_back({label->getString(), "leaves its box: " + where(box)});
    }
    if (const Node* button = buttonAround(label)) {
        Rect box = toPixels(engine::HeadlessDriver::info(button).worldBounds);
        if (leaves(box, kButtonInset * box.size.height))
            out.push_back({label->getString(), "runs over its button's edge: " + where(box)});
    }
    const auto& lines = label->getLines();
    if (lines.size() == 1 && codePoints(lines.front().text) >= 4 && label->getContentSize().width > 0) {
        engine::NodeInfo info = engine::HeadlessDriver::info(label);
        float scaleX = info.worldBounds.size.width / label->getContentSize().width;
        float laidOut = lines.front().widthPixels / label->getRasterScale() * scaleX * unitsToPixels;
        float inkWidth = static_cast<float>(text.maxX + 1 - text.minX);
        if (inkWidth < kCoveredShare * laidOut)
            out.push_back(
                {label->getString(),
                 figure("is partly covered: %.0f of its %.0f pixels of width show", inkWidth, laidOut)});
    }
}

void LegibilityProbe::checkOverlaps(const std::vector<Text>& texts, int frameWidth,
                                    std::vector<LegibilityFinding>& out) {
    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = a + 1; b < texts.size(); ++b) {
            const Text& first = texts[a];
            const Text& second = texts[b];
            if (first.empty() || second.empty() || first.maxX < second.minX || second.maxX < first.minX ||
                first.maxY < second.minY || second.maxY < first.minY)
                continue;
            Shared shared = sharedPixels(first.pixels, second.pixels);
            if (shared.count > 0) {
                int at = shared.last;
                out.push_back(
                    {first.label->getString(),
                     "overlaps \"" + second.label->getString() + "\"" +
                         figure(" (%.0f shared pixels, near x %.0f y %.0f)",
                                static_cast<double>(shared.count), at % frameWidth, at / frameWidth)});
            }
        }
    }
}

int LegibilityProbe::distanceBetween(const Ink& text, const Ink& image, int width, int height, int limit) {
    // Pixels apart along either axis, looked for only up to `limit`.
    std::vector<bool> letters(static_cast<size_t>(width) * height, false);
    for (int index : text.pixels) letters[static_cast<size_t>(index)] = true;
    int nearest = limit + 1;
    for (int index : image.pixels) {
        int x = index % width, y = index / width;
        if (x < text.minX - limit || x > text.maxX + limit || y < text.minY - limit || y > text.maxY + limit)
            continue;
        for (int dy = -limit; dy <= limit; ++dy)
            for (int dx = -limit; dx <= limit; ++dx) {
                int tx = x + dx, ty = y + dy;
                int distance = std::max(std::abs(dx), std::abs(dy));
                if (distance < nearest && tx >= 0 && ty >= 0 && tx < width && ty < height &&
                    letters[static_cast<size_t>(ty) * width + tx])
                    nearest = distance;
            }
    }
    return nearest;
}

void LegibilityProbe::checkImages(const std::vector<Text>& texts, const Frame& with,
                                  const std::vector<bool>& unstable, int gapPixels,
                                  std::vector<LegibilityFinding>& out) {
    std::vector<Node*> images = shownImages();
    std::vector<std::optional<Ink>> inks(images.size());  // measured when a text comes near
    float unitsToPixels = with.width / engine::Director::getInstance()->getVisibleSize().width;
    auto pixelBox = [&](const Node* image) {  // left, top, right, bottom in frame pixels
        Rect r = engine::HeadlessDriver::info(image).worldBounds;
        return std::array<float, 4>{r.minX() * unitsToPixels, with.height - r.maxY() * unitsToPixels,
                                    r.maxX() * unitsToPixels, with.height - r.minY() * unitsToPixels};
    };
    auto near = [&](const Text& text, const Node* image) {
        auto [left, top, right, bottom] = pixelBox(image);
        return left <= text.maxX + gapPixels && right >= text.minX - gapPixels &&
               top <= text.maxY + gapPixels && bottom >= text.minY - gapPixels;
    };
    // A text wholly inside an image's box stands on it (a caption on its button, a row on its veil), however
    // faint the image is where the letters are.
    auto within = [&](const Text& text, const Node* image) {
        auto [left, top, right, bottom] = pixelBox(image);
        // A letter cut by the image's edge (a clipped list) shades the pixel beyond it.
        constexpr float kEdgePixel = 1;
        return left - kEdgePixel <= text.minX && text.maxX <= right && top - kEdgePixel <= text.minY &&
               text.maxY <= bottom;
    };
    // An image is measured with every text gone, or the letters drawn over it would hide its pixels.
    for (const Text& text : texts) text.label->setVisible(false);
    Frame bare = drawFrame();
    auto inkOfImage = [&](size_t k) -> const Ink& {
        if (!inks[k]) {
            images[k]->setVisible(false);
            Frame without = drawFrame();
            images[k]->setVisible(true);
            inks[k] = changedPixels(bare, without, unstable);
        }
        return *inks[k];
    };
    for (const Text& text : texts) {
        for (size_t k = 0; k < images.size(); ++k) {
            Node* image = images[k];
            if (!near(text, image) || isAncestor(image, text.label) || isAncestor(text.label, image) ||
                placedTogether(text.label, image) || within(text, image))
                continue;
            const Ink& ink = inkOfImage(k);
            size_t shared = sharedPixels(text.pixels, ink.pixels).count;
            if (static_cast<double>(shared) >= kStandsOnShare * static_cast<double>(text.pixels.size()))
                continue;
            if (shared > 0) {
                out.push_back({text.label->getString(),
                               "overlaps the image \"" + imageName(image) + "\"" +
                                   figure(" (%.0f of its %.0f pixels)", static_cast<double>(shared),
                                          static_cast<double>(text.pixels.size()))});
                continue;
            }
            int nearest = distanceBetween(text, ink, with.width, with.height, gapPixels);
            if (nearest <= gapPixels)
                out.push_back({text.label->getString(), "comes within " + std::to_string(nearest) +
                                                            " pixels of the image \"" + imageName(image) +
                                                            "\" (keep " + std::to_string(gapPixels + 1) +
                                                            " clear)"});
        }
    }
    for (const Text& text : texts) text.label->setVisible(true);
}

std::vector<LegibilityFinding> LegibilityProbe::measure(Node* only) {
    std::vector<LegibilityFinding> findings;
    std::vector<Label*> labels = shownLabels(only);
    Frame with = drawFrame();
    if (with.rgba.empty()) return {{"", "the frame could not be read back"}};
    auto* director = engine::Director::getInstance();
    float unitsToPixels = with.width / director->getVisibleSize().width;
    float designScale = UtilitiesView::fitSize1280(1);
    // Pixels that change from one draw to the next by themselves (a spinner, a picture still loading) are
    // nobody's ink.
    Frame again = drawFrame();
    std::vector<bool> unstable(with.rgba.size() / 4, again.rgba.size() != with.rgba.size());
    for (size_t i = 0; i < with.rgba.size() && i < again.rgba.size(); ++i)
        if (with.rgba[i] != again.rgba[i]) unstable[i / 4] = true;
    std::vector<Text> texts;
    for (Label* label : labels) {
        Frame without = drawWithoutGlyphs(label);
        Text text;
        static_cast<Ink&>(text) = changedPixels(with, without, unstable);
        text.label = label;
        // A text half inside a scrolling list may have all its ink on the hidden side: only a text wholly on
        // show must show something.
        if (text.empty() && contains(shownRegion(label), engine::HeadlessDriver::info(label).worldBounds)) {
            findings.push_back(
                {label->getString(), "draws no visible pixel (hidden or the colour of what is behind it)"});
            continue;
        }
        if (text.empty()) continue;
        if (std::string missing = missingLetters(label); !missing.empty())
            findings.push_back(
                {label->getString(), "is drawn without \"" + missing + "\": its font has no such letter"});
        if (std::string broken = brokenWord(label); !broken.empty())
            findings.push_back({label->getString(), "breaks a word across lines: " + broken});
        checkContrast(text, without, designScale, findings);
        checkBox(text, unitsToPixels, with.height, findings);
        texts.push_back(std::move(text));
    }
    checkOverlaps(texts, with.width, findings);
    float pixelsPerDesignUnit = unitsToPixels * designScale;
    checkImages(texts, with, unstable, static_cast<int>(std::lround(kImageGap * pixelsPerDesignUnit)),
                findings);
    return findings;
}
