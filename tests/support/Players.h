#pragma once
// Test players: one function per exercise that plays a clean run of it on the running screen.
//
// What a player function must do, so that the all-games run can chain them:
//  - start on its game's screen after the fade into it (the game is playing) and take only the driver;
//  - read the board the way a player sees it: label texts, the images that sprites show, named pieces; never
//    the game object's members;
//  - give right answers only, stepping at least one frame between answers so that animations and the timer
//    run as in real play;
//  - return right after the answer that ends the game, without stepping through the "CLEAR" wait (the caller
//    checks what is stored and what opens next);
//  - report what it cannot find or read with ASSERT_*/ADD_FAILURE (callers check HasFatalFailure()).
// Add a player for a new game as playGame0N and list it in playerFor().

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "exercise/GameScene03.h"

namespace players {

/// The visible node showing exactly `text`, or nullptr.
inline engine::Node* visibleText(const engine::HeadlessDriver& driver, const std::string& text) {
    for (engine::Node* node : driver.findAllByText(text))
        if (engine::HeadlessDriver::info(node).visible) return node;
    return nullptr;
}

/// True when `node` is a sprite showing the image file `image`.
inline bool showsImage(const engine::Node* node, const std::string& image) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return false;
    return sprite->getTexture() == engine::Director::getInstance()->getTextureCache().addImage(image);
}

/// Game 1: touches 1 to 25 in order, found by the numbers shown on the board.
inline void playGame01(engine::HeadlessDriver& driver) {
    for (int number = 1; number <= 25; ++number) {
        engine::Node* label = visibleText(driver, std::to_string(number));
        ASSERT_NE(label, nullptr) << "number " << number << " is not on the board";
        driver.tapNode(label);
        driver.step();
    }
}

/// The nodes named `name`, ordered by tag.
inline std::vector<engine::Node*> byTag(const engine::HeadlessDriver& driver, const std::string& name) {
    std::vector<engine::Node*> nodes = driver.findAllByName(name);
    std::sort(nodes.begin(), nodes.end(),
              [](engine::Node* a, engine::Node* b) { return a->getTag() < b->getTag(); });
    return nodes;
}

/// Game 2: turns each card alone to learn the board, then opens the pairs one after the other.
inline void playGame02(engine::HeadlessDriver& driver) {
    constexpr int kTurnedMiddle = 7,
                  kTurnedFully = 21;  // a card opens 0.1 s after its touch; a turn takes 0.3 s
    std::vector<engine::Node*> cards = byTag(driver, "card");
    std::vector<engine::Node*> digits = byTag(driver, "cardNumber");
    ASSERT_EQ(cards.size(), 20u);
    ASSERT_EQ(digits.size(), 20u);
    std::map<std::string, std::vector<engine::Node*>> pairs;
    for (size_t k = 0; k < cards.size(); ++k) {
        driver.tapNode(cards[k]);
        driver.step(kTurnedFully);
        pairs[digits[k]->getDescriptionText()].push_back(cards[k]);
        driver.tapNode(cards[k]);
        driver.step(kTurnedFully);
    }
    ASSERT_EQ(pairs.size(), 10u) << "ten digits seen";
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        ASSERT_EQ(it->second.size(), 2u) << "digit " << it->first;
        driver.tapNode(it->second[0]);
        driver.step(kTurnedMiddle);
        driver.tapNode(it->second[1]);
        if (std::next(it) != pairs.end()) driver.step(kTurnedFully);
    }
}

/// Game 3: taps the answer that names the ink the question word is printed in.
inline void playGame03(engine::HeadlessDriver& driver) {
    auto sameInk = [](engine::Color4B a, engine::Color3B b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    };
    for (int answer = 0; answer < 10; ++answer) {
        auto* question = dynamic_cast<engine::Label*>(driver.findByName("question"));
        ASSERT_NE(question, nullptr);
        std::string inkName;
        for (int i = 0; i < GameScene03::kColors; ++i)
            if (sameInk(question->getTextColor(), GameScene03::getColorInk(i)))
                inkName = LocalizedString(GameScene03::getColorText(i), "");
        ASSERT_FALSE(inkName.empty()) << "cannot tell the ink of question " << answer + 1;
        engine::Node* right = nullptr;
        for (engine::Node* a : driver.findAllByName("answer"))
            if (a->getDescriptionText() == inkName) right = a;
        ASSERT_NE(right, nullptr) << "no answer names " << inkName;
        driver.tapNode(right);
        driver.step();
    }
}

/// Game 4: five stops one frame after each target shown, the first touch starting the clock.
inline void playGame04(engine::HeadlessDriver& driver) {
    engine::Node* button = driver.findByName("button");
    engine::Node* target = driver.findByName("target");
    ASSERT_TRUE(button && target) << "no button or target on screen";
    driver.tapNode(button);  // starts the first trial's clock
    for (int trial = 0; trial < 5; ++trial) {
        float seconds = std::stof(target->getDescriptionText());
        // The stopping tap takes a frame of its own: one frame late, as no player is exact.
        driver.step(static_cast<int>(seconds * 60 + 0.5f));
        driver.tapNode(button);
        if (trial < 4) driver.step();
    }
}

namespace game05 {

/// The result of the task line as shown, e.g. "84 / 7 = " with the division sign, or -1 when it cannot be
/// read.
inline int solve(const std::string& task) {
    std::istringstream in(task);
    int first = 0, second = 0;
    std::string op;
    if (!(in >> first >> op >> second)) return -1;
    if (op == "+") return first + second;
    if (op == "-") return first - second;
    if (op == "\u00d7") return first * second;
    if (op == "\u00f7" && second != 0) return first / second;
    return -1;
}

/// The key whose caption reads `caption`, or nullptr.
inline engine::Node* key(const engine::HeadlessDriver& driver, const std::string& caption) {
    for (engine::Node* node : driver.findAllByText(caption))
        if (node->getName() == "caption") return node;
    return nullptr;
}

}  // namespace game05

/// Game 5: ten tasks read from the task line, typed on the pad and confirmed.
inline void playGame05(engine::HeadlessDriver& driver) {
    for (int answer = 0; answer < 10; ++answer) {
        engine::Node* task = driver.findByName("task");
        ASSERT_NE(task, nullptr) << "no task on screen";
        int result = game05::solve(task->getDescriptionText());
        ASSERT_GE(result, 0) << "cannot read task " << task->getDescriptionText();
        for (char digit : std::to_string(result)) {
            engine::Node* pressed = game05::key(driver, std::string(1, digit));
            ASSERT_NE(pressed, nullptr) << "no key " << digit;
            driver.tapNode(pressed);
        }
        engine::Node* ok = game05::key(driver, "OK");
        ASSERT_NE(ok, nullptr) << "no OK key";
        driver.tapNode(ok);
        if (answer < 9) driver.step();
    }
}

namespace game06 {

/// The hands by their image letter: rock "o", scissors "v", paper "w".
inline constexpr const char* kHandLetters = "ovw";
/// The orders by key: win against the shown hand, tie with it, lose to it.
inline constexpr const char* kOrderKeys[] = {"Kavo06Order00", "Kavo06Order01", "Kavo06Order02"};

inline std::string cardImage(int hand) {
    return std::string("game06_img_") + kHandLetters[hand] + ".png";
}
inline std::string buttonImage(int hand) {
    return std::string("game06_btn_") + kHandLetters[hand] + ".png";
}

/// The order the line shows (0 win, 1 tie, 2 lose), or -1 when it shows none of them.
inline int shownOrder(const engine::HeadlessDriver& driver) {
    engine::Node* line = driver.findByName("order");
    if (!line) return -1;
    for (int order = 0; order < 3; ++order)
        if (line->getDescriptionText() == LocalizedString(kOrderKeys[order], kOrderKeys[order])) return order;
    return -1;
}

/// The hand the card shows (an index into kHandLetters), or -1.
inline int shownHand(const engine::HeadlessDriver& driver) {
    engine::Node* card = driver.findByName("shownHand");
    for (int hand = 0; hand < 3; ++hand)
        if (showsImage(card, cardImage(hand))) return hand;
    return -1;
}

/// The hand that obeys `order` against `shown`, by the playground rule: rock blunts scissors, scissors cut
/// paper, paper wraps rock.
inline int answerFor(int order, int shown) {
    auto beats = [](char mine, char theirs) {
        return (mine == 'o' && theirs == 'v') || (mine == 'v' && theirs == 'w') ||
               (mine == 'w' && theirs == 'o');
    };
    for (int mine = 0; mine < 3; ++mine) {
        char m = kHandLetters[mine], t = kHandLetters[shown];
        bool obeys = (order == 0 && beats(m, t)) || (order == 1 && m == t) || (order == 2 && beats(t, m));
        if (obeys) return mine;
    }
    return -1;
}

/// The button showing the image of `hand`, or nullptr.
inline engine::Node* button(const engine::HeadlessDriver& driver, int hand) {
    for (engine::Node* node : driver.findAllByName("handButton")) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        if (item && showsImage(item->getNormalImage(), buttonImage(hand))) return node;
    }
    return nullptr;
}

/// The button that answers the question on screen, or nullptr when the question cannot be read.
inline engine::Node* rightButton(const engine::HeadlessDriver& driver) {
    int order = shownOrder(driver), shown = shownHand(driver);
    if (order < 0 || shown < 0) return nullptr;
    return button(driver, answerFor(order, shown));
}

}  // namespace game06

/// Game 6: ten right hands, each read from the order line and the card.
inline void playGame06(engine::HeadlessDriver& driver) {
    for (int answer = 0; answer < 10; ++answer) {
        engine::Node* right = game06::rightButton(driver);
        ASSERT_NE(right, nullptr) << "cannot read question " << answer + 1;
        driver.tapNode(right);
        driver.step();
    }
}

/// A function that plays a clean run of the running game.
using Player = void (*)(engine::HeadlessDriver& driver);

/// The player of game 1..6, or nullptr when none has been written yet.
inline Player playerFor(int game) {
    switch (game) {
        case 1:
            return &playGame01;
        case 2:
            return &playGame02;
        case 3:
            return &playGame03;
        case 4:
            return &playGame04;
        case 5:
            return &playGame05;
        case 6:
            return &playGame06;
        default:
            return nullptr;
    }
}

}  // namespace players
