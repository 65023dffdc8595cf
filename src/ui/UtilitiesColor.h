#pragma once
// The game's named palette: every label, rectangle and tint takes its colour from here.

#include "engine/Types.h"

/// Fixed colours, per-level theme lookups and a random pick among the rainbow colours.
class UtilitiesColor {
  public:
    static engine::Color4B background01();
    static engine::Color4B background02();
    static engine::Color3B background();
    static engine::Color4B dialogBase();
    static engine::Color3B title();
    static engine::Color3B base();
    static engine::Color3B disable();
    static engine::Color3B line();
    static engine::Color3B textB();
    static engine::Color3B textW();
    static engine::Color3B info();
    static engine::Color3B succrss();
    static engine::Color3B error();
    static engine::Color3B red_normal();
    static engine::Color3B orange_normal();
    static engine::Color3B yellow_normal();
    static engine::Color3B green_normal();
    static engine::Color3B blue_normal();
    static engine::Color3B purple_normal();
    static engine::Color3B pink_normal();
    static engine::Color3B red_dark();
    static engine::Color3B yellow_dark();
    static engine::Color3B green_dark();
    static engine::Color3B blue_dark();
    static engine::Color3B purple_dark();
    static engine::Color3B pink_dark();
    static engine::Color3B textScore();
    static engine::Color3B rainbowRed();
    static engine::Color3B rainbowYellow();
    static engine::Color3B rainbowGreen();
    static engine::Color3B rainbowBlue();
    static engine::Color3B rainbowPurple();
    static engine::Color3B rainbowPink();
    static engine::Color3B groundRed();
    static engine::Color3B groundYellow();
    static engine::Color3B groundGreen();
    static engine::Color3B groundBlue();
    static engine::Color3B groundPurple();
    static engine::Color3B groundPink();
    static engine::Color3B menuBlack();
    static engine::Color3B vantu_back_base();
    static engine::Color3B vantu_red();
    static engine::Color3B vantu_orange();
    static engine::Color3B vantu_yellow();
    static engine::Color3B vantu_green();
    static engine::Color3B vantu_blue();
    static engine::Color3B vantu_purple();
    static engine::Color3B vantu_pink();
    static engine::Color3B vantu_gray();
    static engine::Color3B vantu_text_dark();
    static engine::Color3B vantu_text_number();
    static engine::Color3B vantu_text_base();
    static engine::Color3B vantu_text_white();
    static engine::Color3B vantu_line_normal();
    static engine::Color3B vantu_line_bold();

    /// Level theme colour: 0 red, 1 yellow, 2 green, 3 blue, 4 purple; anything else `title`.
    static engine::Color3B gameThemeColorN(int index);
    /// The dark variant of gameThemeColorN; anything else `title`.
    static engine::Color3B gameThemeColorD(int index);
    /// A random colour of rainbow red, yellow, green, blue and purple.
    static engine::Color3B rainbowRandom();
    /// The same, never `except`.
    static engine::Color3B rainbowRandom(engine::Color3B except);
    /// The same, never either exception.
    static engine::Color3B rainbowRandom(engine::Color3B except1, engine::Color3B except2);

    /// Contrast ratio of two colours as people read text on a screen (relative luminance), 1 to 21.
    static double contrastRatio(engine::Color3B a, engine::Color3B b);
    /// `colour` mixed toward `textB` just enough to reach `ratio` against `behind`, keeping its hue as far
    /// as it can; `colour` itself when it already does.
    static engine::Color3B readableOn(engine::Color3B colour, engine::Color3B behind, double ratio);

    UtilitiesColor() = delete;
};
