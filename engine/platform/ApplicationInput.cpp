// Application's event translation: SDL events to engine touches, keys and text, and to the
// background and foreground hooks.
#include "engine/platform/Application.h"

#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Renderer.h"

#include <SDL.h>

namespace eng {

namespace {

// Mouse and finger events both use this id, so the flags m_mouseDown and m_fingerDown have to keep
// their presses apart.
constexpr int kTouchId = 0;  // the engine takes one touch at a time

// The three ranges map by offset, so KeyCode must list its letters, digits and F1 to F12 without
// gaps and in SDL's order. A key without a mapping gives KEY_NONE, which handleEvent drops.
KeyCode toKeyCode(SDL_Keycode key) {
    // SDLK_c lies 2 after SDLK_a, so it becomes KEY_A + 2.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (key - SDLK_F1));
    }
    switch (key) {
        // Escape and the system's back button share one code, so a listener handles both the same
        // way.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return KeyCode::KEY_ENTER;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_PAUSE:
            return KeyCode::KEY_PAUSE;
        case SDLK_SCROLLLOCK:
            return KeyCode::KEY_SCROLL_LOCK;
        case SDLK_PRINTSCREEN:
            return KeyCode::KEY_PRINT;
        case SDLK_SYSREQ:
            return KeyCode::KEY_SYSREQ;
        // Left and right modifiers merge into one code; listeners cannot tell the sides apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::KEY_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KeyCode::KEY_CTRL;
        case SDLK_LALT:
        case SDLK_RALT:
            return KeyCode::KEY_ALT;
        case SDLK_MENU:
            return KeyCode::KEY_MENU;
        case SDLK_INSERT:
            return KeyCode::KEY_INSERT;
        case SDLK_HOME:
            return KeyCode::KEY_HOME;
        case SDLK_PAGEUP:
            return KeyCode::KEY_PG_UP;
        case SDLK_DELETE:
            return KeyCode::KEY_DELETE;
        case SDLK_END:
            return KeyCode::KEY_END;
        case SDLK_PAGEDOWN:
            return KeyCode::KEY_PG_DOWN;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        default:
            return KeyCode::KEY_NONE;
    }
}

}  // namespace

// Takes a point in window units. Without a window and renderer the point counts as a frame
// position already, which suits events handed in directly. Example: in a window 568 points wide
// with 1136 output pixels, x = 100 becomes pixel 200, and outputToFrame then removes the bars and
// the fit scale.
Vec2 Application::windowToDesign(float xPx, float yPx) const {
    Vec2 frame(xPx, yPx);
    if (m_window != nullptr && m_renderer != nullptr) {
        // Window points to target pixels (more of them in a high-density window), then through
        // the fit of the frame in the target, bars and all.
        int widthPt = 0, heightPt = 0;
        SDL_GetWindowSize(m_window, &widthPt, &heightPt);
        // A window without area would divide by zero below; the point then passes on unscaled.
        if (widthPt > 0 && heightPt > 0) {
            Vec2 output(xPx * m_renderer->getOutputWidthPx() / widthPt,
                        yPx * m_renderer->getOutputHeightPx() / heightPt);
            frame = m_renderer->outputToFrame(output);
        }
    }
    return Director::getInstance()->convertFrameToDesign(frame);
}

// Input is only queued on the Director here. A press is accepted only while neither m_mouseDown
// nor m_fingerDown is set, and moves and ends need the flag of their own device, so each queued
// move or end belongs to a touch that was begun.
void Application::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                m_mouseDown || m_fingerDown) {
                break;
            }
            // Claims the single touch until the left button is released; finger presses in between
            // are ignored.
            m_mouseDown = true;
            director->queueTouchBegan(kTouchId, windowToDesign(static_cast<float>(event.button.x),
                                                               static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Without a press this is mere hovering, which has no touch equivalent.
            if (!m_mouseDown || event.motion.which == SDL_TOUCH_MOUSEID) break;
            director->queueTouchMoved(kTouchId, windowToDesign(static_cast<float>(event.motion.x),
                                                               static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Releasing another button must not end the touch, and a release whose press was
            // refused has nothing to end.
            if (!m_mouseDown || event.button.which == SDL_TOUCH_MOUSEID ||
                event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            m_mouseDown = false;
            director->queueTouchEnded(kTouchId, windowToDesign(static_cast<float>(event.button.x),
                                                               static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window; a second finger is ignored.
            Size area = director->getFrameSize();
            // The fractions are scaled to the units windowToDesign expects: window points with a
            // window, frame pixels without one. Example: 0.5 across a 568 point window is 284;
            // headless with a 1136 pixel frame it is 568.
            if (m_window != nullptr) {
                int widthPt = 0, heightPt = 0;
                SDL_GetWindowSize(m_window, &widthPt, &heightPt);
                area = Size(static_cast<float>(widthPt), static_cast<float>(heightPt));
            }
            const Vec2 at =
                windowToDesign(event.tfinger.x * area.width, event.tfinger.y * area.height);
            if (event.type == SDL_FINGERDOWN) {
                // A refused finger is not remembered: even after the first one lifts, its moves
                // stay ignored until it is put down again.
                if (m_fingerDown || m_mouseDown) break;
                m_fingerDown = true;
                // Later finger events are matched against this id, so moving or lifting a second
                // finger cannot disturb the touch.
                m_fingerId = event.tfinger.fingerId;
                director->queueTouchBegan(kTouchId, at);
            } else if (m_fingerDown && event.tfinger.fingerId == m_fingerId) {
                if (event.type == SDL_FINGERMOTION) {
                    director->queueTouchMoved(kTouchId, at);
                } else {
                    // Frees the single touch, so the next finger or mouse press can begin a new
                    // one.
                    m_fingerDown = false;
                    director->queueTouchEnded(kTouchId, at);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = toKeyCode(event.key.keysym.sym);
            if (key == KeyCode::KEY_NONE) break;
            if (event.type == SDL_KEYUP) {
                director->queueKeyReleased(key);
            } else if (event.key.repeat == 0) {
                // Auto-repeat events carry a nonzero repeat and end here, so a held key counts as
                // one press.
                director->queueKeyPressed(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Text comes apart from the key events: typing a letter can queue both its key code
            // and its character, so a listener should take text from here only.
            director->queueTextInput(event.text.text);
            break;
        case SDL_TEXTEDITING:
            // Text still being composed in an input method; the committed result arrives as
            // SDL_TEXTINPUT.
            director->queueTextComposition(event.edit.text);
            break;
        case SDL_WINDOWEVENT:
            // The application events further down lead to the same two calls, and repeats are not
            // filtered here. SDL also reports a restore when a maximised window returns to normal
            // size, so enterForeground can come without an earlier enterBackground.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
            // The frame keeps its size: the renderer fits it into the window's new shape.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_renderer != nullptr) {
                // Drawing and windowToDesign both rely on this size; a stale one would shift
                // touches away from the picture.
                m_renderer->refreshOutputSize();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        default:
            break;
    }
}

}  // namespace eng
