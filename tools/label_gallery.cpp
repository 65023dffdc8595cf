// Writes a picture of text labels to look at: the game's three fonts (or their Debian stand-ins) in four
// languages, every alignment in outlined boxes, wrapping at several widths and shadows.
// Usage: label_gallery [output.png]   (default out/label-gallery.png)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Builds one tall scene of text samples, draws it without a window and saves it as a PNG. main()
// sets up the view, background and scene, then stacks four sections from the top down. The y axis
// points up, so the sections subtract as they go, and the first three return the y below them,
// from which main() places the next. Headings and boxes come from the shared helpers heading(),
// boxedLabel() and outline().
constexpr int kWidth = 1100;
constexpr int kHeight = 1560;
const Color4B kInk{40, 44, 52, 255};
const Color4F kOutline{0.35f, 0.55f, 0.85f, 1.f};

struct GalleryFont {
    std::string title;
    TTFConfig config;
};

/// The game's font from the build's assets when it is there, else the Debian file standing in for it.
TTFConfig fontFor(const std::string& assetName, const std::string& debianFile, int face) {
    const char* assets = std::getenv("KAVO_ASSET_DIR");
    // Stays empty when the variable is not set, which leads to the Debian file below.
    std::string packaged = assets ? std::string(assets) + "/fonts/" + assetName : std::string();
    TTFConfig config;
    bool usePackaged = !packaged.empty() && std::filesystem::is_regular_file(packaged);
    config.fontFilePath = usePackaged ? packaged : debianFile;
    // The face number belongs to the Debian file, which may be a collection of several faces; a
    // packaged font uses its first face.
    config.faceIndex = usePackaged ? 0 : face;
    config.fontSize = 22;
    return config;
}

// Builds the list anew on each call and looks for the packaged files again. The order matters:
// main() takes the first entry as the font for headings and for the later sections.
std::vector<GalleryFont> galleryFonts() {
    return {
        {"MTLmr3m.ttf", fontFor("MTLmr3m.ttf", "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf", 0)},
        {"ArialRoundedBold.ttf",
         fontFor("ArialRoundedBold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0)},
        {"youyuan.ttf", fontFor("youyuan.ttf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0)}};
}

struct Sample {
    std::string language;
    std::string text;
};

const std::vector<Sample>& samples() {
    // Built once and kept for the whole run, so the returned reference stays valid between calls.
    static const std::vector<Sample> list = {
        {"English", "The quick brown fox jumps over the lazy dog. 12.500 s"},
        {"Japanese", "すばやい茶色の狐がのろまな犬を飛び越える。脳トレで毎日元気に！"},
        {"Chinese (simplified)", "敏捷的棕色狐狸跳过了懒狗。每天锻炼大脑，保持年轻！"},
        {"Chinese (traditional)", "敏捷的棕色狐狸跳過了懶狗。每天鍛鍊大腦，保持年輕！"},
    };
    return list;
}

void outline(Node* parent, Rect box) {
    DrawNode* frame = DrawNode::create();
    // The fill is fully transparent, so just the line of width 1 shows and the text in the box
    // stays readable.
    frame->drawPolygon({{box.minX(), box.minY()},
                        {box.maxX(), box.minY()},
                        {box.maxX(), box.maxY()},
                        {box.minX(), box.maxY()}},
                       Color4F(0, 0, 0, 0), 1, kOutline);
    parent->addChild(frame);
}

/// A label in an outlined box whose bottom-left corner is `origin`.
Label* boxedLabel(Node* parent, const TTFConfig& config, const std::string& text, Rect box, TextHAlignment h,
                  TextVAlignment v) {
    outline(parent, box);
    // Passing the box size as the label's dimensions makes the text wrap and align inside the box.
    // The label is then placed by its centre on the box's centre.
    Label* label = Label::createWithTTF(config, text, box.size, h, v);
    label->setTextColor(kInk);
    label->setPosition(box.midX(), box.midY());
    parent->addChild(label);
    return label;
}

/// A heading whose top-left corner is at (x, top).
void heading(Node* parent, const TTFConfig& font, const std::string& text, float x, float top,
             float size = 26) {
    TTFConfig config = font;
    config.fontSize = size;
    Label* label = Label::createWithTTF(config, text);
    label->setTextColor({20, 20, 20, 255});
    // Anchored at the top-left corner, so a heading of any size hangs down from the given y.
    label->setAnchorPoint({0, 1});
    label->setPosition(x, top);
    parent->addChild(label);
}

/// Every font in every language, wrapped and centred in equal boxes. Returns the y below the section.
float fontsSection(Node* parent, const TTFConfig& headingFont, float top) {
    heading(parent, headingFont, "Fonts and languages", 30, top);
    // Four boxes fit the picture's width of 1100: the last starts at 30 + 3 * 262 = 816 and ends
    // at 1066.
    const float boxW = 250, boxH = 110, gap = 12, left = 30;
    float y = top - 50;
    for (size_t i = 0; i < samples().size(); ++i)
        heading(parent, headingFont, samples()[i].language, left + i * (boxW + gap), y, 16);
    y -= 26;
    for (const GalleryFont& font : galleryFonts()) {
        heading(parent, headingFont, font.title + "  (" + font.config.fontFilePath + ")", left, y, 14);
        y -= 22;
        for (size_t i = 0; i < samples().size(); ++i) {
            // y is the row's top edge while the box starts at its lower-left corner, hence y -
            // boxH.
            Rect box(left + i * (boxW + gap), y - boxH, boxW, boxH);
            boxedLabel(parent, font.config, samples()[i].text, box, TextHAlignment::CENTER,
                       TextVAlignment::CENTER);
        }
        // With the 22 for the title, each font takes 22 + 110 + 16 = 148 units.
        y -= boxH + 16;
    }
    return y;
}

/// The nine alignments in outlined boxes.
float alignmentSection(Node* parent, const TTFConfig& font, float top) {
    heading(parent, font, "Alignment in a box", 30, top);
    const char* hNames[] = {"left", "centre", "right"};
    const char* vNames[] = {"top", "centre", "bottom"};
    const TextHAlignment hs[] = {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT};
    const TextVAlignment vs[] = {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM};
    const float boxW = 330, boxH = 96, gap = 20;
    float y = top - 50;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect box(30 + col * (boxW + gap), y - boxH, boxW, boxH);
            // Two lines of different length, so that the horizontal alignment also shows between
            // the lines. The column picks the horizontal setting and the row the vertical one.
            std::string text = std::string(hNames[col]) + " / " + vNames[row] + "\n左右上下";
            boxedLabel(parent, font, text, box, hs[col], vs[row]);
        }
        y -= boxH + gap;
    }
    return y;
}

/// One paragraph wrapped at narrowing widths, in English and Japanese.
float wrappingSection(Node* parent, const TTFConfig& font, float top) {
    heading(parent, font, "Wrapping at 480, 320 and 170 units", 30, top);
    const std::string texts[] = {
        "Tap the numbers from 1 to 25 in order as fast as you can. A wrong tap adds one second.",
        "1から25までの数字をできるだけ速く順番にタップしてください。間違えると1秒加算されます。"};
    const float widths[] = {480, 320, 170};
    float y = top - 50, lowest = y;
    for (const std::string& text : texts) {
        float x = 30;
        for (float width : widths) {
            // The height of 0 leaves the label to grow with its wrapped lines, so its real size
            // has to be read back before the outline can be drawn.
            Label* label = Label::createWithTTF(font, text, {width, 0}, TextHAlignment::LEFT);
            label->setTextColor(kInk);
            label->setAnchorPoint({0, 1});
            label->setPosition(x, y);
            parent->addChild(label);
            Size size = label->getContentSize();
            outline(parent, {x, y - size.height, size.width, size.height});
            // Tracks the lowest bottom edge among the columns, so the next paragraph starts clear
            // of the longest one.
            lowest = std::min(lowest, y - size.height);
            // Moves on by the wrapping width, not the measured one, so the columns of both
            // paragraphs line up.
            x += width + 20;
        }
        y = lowest - 20;
    }
    return y;
}

/// Hard and blurred shadows, on light and on dark ground.
void shadowSection(Node* parent, const TTFConfig& font, float top) {
    heading(parent, font, "Shadows", 30, top);
    struct Case {
        std::string text;
        Color4B textColor;
        Color4B shadowColor;
        Size offset;
        float blur;
    };
    const Case cases[] = {
        {"hard (3, -3)", kInk, {0, 0, 0, 110}, {3, -3}, 0},
        {"blur 2", kInk, {0, 0, 0, 160}, {0, -4}, 2},
        {"blur 6 red", kInk, {220, 30, 30, 200}, {4, -4}, 6},
        {"ふわっと影", {255, 255, 255, 255}, {0, 0, 0, 255}, {0, -4}, 3},
    };
    LayerColor* dark = LayerColor::create({60, 120, 200, 255}, 250, 90);
    // The same place and size as the fourth box in the loop below, which holds the white text. The
    // two have to be changed together. Adding the panel before the labels keeps it behind the
    // text.
    dark->setPosition(30 + 3 * 262, top - 150);
    parent->addChild(dark);
    // The count has to match the number of cases, and the row fits four boxes.
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        Rect box(30 + i * 262.f, top - 150, 250, 90);
        TTFConfig config = font;
        config.fontSize = 30;
        Label* label =
            boxedLabel(parent, config, c.text, box, TextHAlignment::CENTER, TextVAlignment::CENTER);
        // Replaces the ink colour that boxedLabel() has already set; the white sample needs this.
        label->setTextColor(c.textColor);
        label->enableShadow(c.shadowColor, c.offset, c.blur);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = argc > 1 ? argv[1] : "out/label-gallery.png";
    std::filesystem::path parentDir = std::filesystem::path(output).parent_path();
    // A bare file name has no parent folder, so there is nothing to create.
    if (!parentDir.empty()) std::filesystem::create_directories(parentDir);

    HeadlessDriver driver(kWidth, kHeight);
    if (!driver.createView("label gallery")) {
        std::fprintf(stderr, "label_gallery: cannot create a view\n");
        return 1;
    }
    Scene* scene = Scene::create();
    // Added first, so that all the sections are drawn on top of it.
    scene->addChild(LayerColor::create({246, 243, 236, 255}));
    Director::getInstance()->runWithScene(scene);

    TTFConfig japanese = galleryFonts()[0].config;
    // Starts at 1540. The section uses 50 + 26 + 3 * 148 = 520 units and returns 1020, so the
    // alignment heading goes at 1010.
    float y = fontsSection(scene, japanese, kHeight - 20);
    y = alignmentSection(scene, japanese, y - 10);
    y = wrappingSection(scene, japanese, y - 10);
    shadowSection(scene, japanese, y - 10);

    // Runs one frame with the finished scene before the picture is saved.
    driver.step();
    if (!driver.writePng(output)) {
        std::fprintf(stderr, "label_gallery: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}
