/*
 * Remembers the most recently constructed application and runs it from launch through the
 * Director's loop.
 */
#include "engine/Application.h"

#include "engine/Director.h"
#include "engine/MainThread.h"

namespace engine {
namespace {
Application* current = nullptr;
}

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

int Application::run() {
    MainThread::markCurrentThread();
    initGLContextAttrs();
    // A failed launch returns exit code 1 without entering the loop.
    if (!applicationDidFinishLaunching()) return 1;
    Director::getInstance()->runLoop();
    return 0;
}

}  // namespace engine
