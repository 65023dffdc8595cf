#pragma once
// A text label: TrueType text laid out in lines (wrapped inside a box when it has one), aligned in the box,
// with an optional soft shadow, rasterised at the screen's pixel density and drawn as one textured quad.

#include <string>
#include <vector>

#include "engine/platform/SdlTypes.h"

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

/// Horizontal placement of each line inside the label's box.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
/// Vertical placement of the block of lines inside the label's box.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// Which font a label uses.
struct TTFConfig {
    std::string fontFilePath;  ///< resource name (resolved through FileUtils) or absolute path
    float fontSize = 12;       ///< em size in window units
    int faceIndex = 0;         ///< face inside a font collection (.ttc)
    bool operator==(const TTFConfig&) const = default;
};

/// A soft shadow drawn under the text.
struct LabelShadow {
    Color4B color{0, 0, 0, 128};  ///< shadow colour; its alpha scales the shadow's opacity
    Size offset{2, -2};           ///< shift from the text in window units (y up)
    float blurRadius = 0;         ///< blur radius in window units; 0 gives a hard shadow
    float spread = 0;             ///< growth of the shadow around each glyph in window units (an outline)
    bool operator==(const LabelShadow&) const = default;
};

/// One laid-out line: its UTF-8 text and its width in raster pixels.
struct LabelLine {
    std::string text;  ///< the line's characters (only those the font can draw)
    int widthPixels;   ///< advance width at the label's raster size
};

/// A node that shows text. Anchor at the centre. Its content size is its box, or the text's size where the
/// box has no width or height. The texture is rebuilt only when text, font, box, alignment, colour or shadow
/// change; moving, scaling, rotating, tinting or fading reuse it. A missing font or missing glyphs show
/// nothing for what cannot be drawn, never fail. Main thread only.
class Label : public Node {
  public:
    /// A label of `text` in a font file at `fontSize` window units; `dimensions` is the box (0 on an axis:
    /// sized to the text there; a width wraps the text). Never nullptr, even when the font cannot be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /// The same with a full font configuration.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text, Size dimensions = {},
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);

    /// Replaces the text (UTF-8; "\n" breaks lines; invalid bytes are dropped).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Replaces font file, size and face.
    void setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return config_; }
    /// Changes the em size (window units), keeping the font file.
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return config_.fontSize; }
    /// Sets the box (0 on an axis: sized to the text); a width makes the text wrap inside it.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }

    /// Lets the text shrink, never below `minFontSize` window units, where at its font size it would not fit
    /// its box: a word wider than the box, more lines than the box height holds, or (for a label without a
    /// box width) a line wider than `maxWidth` when that is above 0. A `minFontSize` of 0 turns it off.
    void setShrinkToFit(float minFontSize, float maxWidth = 0);
    /// The em size the text is laid out at: the font size, or less where the text shrank to fit.
    float getShownFontSize() const { return shownFontSize_; }

    /// Horizontal alignment only.
    void setHorizontalAlignment(TextHAlignment hAlign);
    /// Vertical alignment only.
    void setVerticalAlignment(TextVAlignment vAlign);
    /// Both alignments.
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// The text's own colour and opacity (the node's colour still tints it, the node's opacity still fades
    /// it).
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    /// Draws a shadow under the text; a `spread` grows it around every glyph, so that with no offset it
    /// outlines the text and keeps it readable on any background.
    void enableShadow(Color4B color = {0, 0, 0, 128}, Size offset = {2, -2}, float blurRadius = 0,
                      float spread = 0);
    /// Removes the shadow.
    void disableShadow();
    bool isShadowEnabled() const { return shadowEnabled_; }
    const LabelShadow& getShadow() const { return shadow_; }

    /// The text as laid out: one entry per line.
    const std::vector<LabelLine>& getLines() const { return lines_; }
    /// Number of laid-out lines (0 for an empty text or a font that cannot be opened).
    int getLineCount() const { return static_cast<int>(lines_.size()); }
    /// How many times the texture has been rasterised.
    int getRenderCount() const { return renderCount_; }
    /// Raster pixels per window unit of the current layout.
    float getRasterScale() const { return rasterScale_; }

    /// Largest texture side in pixels; text beyond it is cut off.
    static constexpr int kMaxTexturePixels = 4096;

    std::string getDescriptionText() const override { return text_; }
    void draw(Renderer& renderer, const DrawContext& context) override;

  private:
    /// A rectangle in raster pixels, y down, relative to the top left of the box.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    Label();
    TTF_Font* currentFont() const;
    void relayout(float rasterScale);
    void relayout() { relayout(displayScale()); }
    /// Breaks the text into lines at the shown font size; true when a word had to be cut.
    bool layoutLines();
    /// Whether the laid-out text fits the box (or the shrink width) without a cut word.
    bool fitsBox(bool cutWord) const;
    static float displayScale();
    int spreadPixels() const;
    void markTextureDirty() { textureDirty_ = true; }
    void rasterise();
    int lineX(const LabelLine& line, int boxWidth) const;
    int blockTop(int boxHeight) const;
    PixelRect inkRect(int boxWidth, int boxHeight) const;
    PixelRect canvasRect(const PixelRect& ink) const;
    std::vector<uint8_t> textMask(TTF_Font* font, const PixelRect& canvas, int boxWidth, int boxHeight) const;
    std::vector<uint8_t> shadowMask(const std::vector<uint8_t>& text, const PixelRect& canvas) const;
    std::vector<uint8_t> composeRgba(const std::vector<uint8_t>& text,
                                     const std::vector<uint8_t>& shadow) const;

    std::string text_;
    TTFConfig config_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool shadowEnabled_ = false;
    LabelShadow shadow_;
    float shrinkMinFontSize_ = 0;
    float shrinkMaxWidth_ = 0;
    float shownFontSize_ = 12;

    float rasterScale_ = 1;
    int lineSkipPixels_ = 0;
    std::vector<LabelLine> lines_;
    int blockWidthPixels_ = 0;
    int blockHeightPixels_ = 0;

    RefPtr<Texture> texture_;
    PixelRect textureRect_;
    int boxHeightPixels_ = 0;
    bool textureDirty_ = true;
    int renderCount_ = 0;
};

}  // namespace engine
