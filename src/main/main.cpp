// The desktop executable: until the game's screens land, it opens a window on an engine test scene.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

Sprite* card(Size size, Color3B color) {
    Sprite* s = Sprite::create();
    s->setTextureRect({0, 0, size.width, size.height});
    s->setColor(color);
    return s;
}

Scene* testScene() {
    Size win = Director::getInstance()->getVisibleSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({250, 246, 238, 255}));
    const Color3B colors[6] = {{232, 76, 61}, {243, 156, 18}, {241, 196, 15}, {46, 204, 113}, {52, 152, 219},
                               {155, 89, 182}};
    Menu* menu = Menu::create();
    for (int i = 0; i < 6; ++i) {
        Sprite* normal = card({win.width * 0.38f, win.height * 0.1f}, colors[i]);
        Sprite* pressed = card(normal->getContentSize(), colors[i]);
        pressed->setOpacity(128);
        MenuItem* item = MenuItem::create(normal, pressed, [](Ref* sender) {
            auto* node = static_cast<Node*>(sender);
            node->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), EaseElasticOut::create(ScaleTo::create(0.6f, 1), 0.3f)));
        });
        item->setPosition(win.width * (i % 2 == 0 ? 0.28f : 0.72f), win.height * (0.7f - 0.14f * (i / 2)));
        menu->addChild(item);
    }
    scene->addChild(menu);
    DrawNode* ring = DrawNode::create();
    for (int i = 0; i < 6; ++i) {
        float a0 = i * 3.14159265f / 3, a1 = (i + 1) * 3.14159265f / 3;
        Vec2 center(win.width / 2, win.height * 0.86f);
        float r = win.width * 0.08f;
        ring->drawSegment(center + Vec2(std::cos(a0), std::sin(a0)) * r, center + Vec2(std::cos(a1), std::sin(a1)) * r,
                          4, Color4F(colors[i], 1));
    }
    scene->addChild(ring);
    return scene;
}

class TestSceneApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        if (!director->hasView() && !director->createView("Kavo")) return false;
        director->setAnimationInterval(1.f / 60);
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        director->runWithScene(testScene());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

bool parseSize(const char* text, ViewOptions& options) {
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8192 || h > 8192) return false;
    options.width = w;
    options.height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ViewOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (!parseSize(argv[++i], options)) {
                std::fprintf(stderr, "kavo: --size wants WIDTHxHEIGHT, for example 540x960\n");
                return 2;
            }
        }
    }
    Director::getInstance()->setViewOptions(options);
    TestSceneApp app;
    int code = app.run();
    Director::destroyInstance();
    return code;
}
