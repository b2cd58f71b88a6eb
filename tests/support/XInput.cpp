/*
 * Drives the X server the way a person at the desktop would: it finds windows by title, asks where
 * they lie and how they are stacked, moves the pointer, types, and takes pictures of the screen.
 * libX11 and libXtst are opened at run time, and each method looks up the functions it calls by
 * name, so the types and constants used are declared here. The constructor opens the one
 * connection that the methods share; without it the queries answer 0, an empty result or nullopt,
 * while the methods that send input need it open. Requests queue up in Xlib, so input ends in
 * sync(), often with a short sleep for the receiving program.
 */
#include "support/XInput.h"

#include <QThread>

#include <algorithm>

#include <dlfcn.h>

namespace {

// The few Xlib types used, as the X headers declare them.
using Display = void;
using Window = unsigned long;
using KeySym = unsigned long;
using KeyCode = unsigned char;
using Atom = unsigned long;

// The leading fields of Xlib's own structure, in its order, because XGetImage returns a pointer to
// one that Xlib allocated. Xlib's goes on after these fields, so this type serves only to read
// through that pointer, not to create an image.
struct XImage
{
    int width, height;
    int xoffset;
    int format;
    char *data;
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
};

// Here the caller provides the memory and Xlib fills it in, so fields that nobody reads must stay
// too: a shorter structure would let Xlib write past its end, and a changed order would shift
// map_state or root.
struct XWindowAttributes
{
    int x, y;
    int width, height;
    int border_width;
    int depth;
    void *visual;
    Window root;
    int c_class;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    int save_under;
    unsigned long colormap;
    int map_installed;
    int map_state;
    long all_event_masks;
    long your_event_mask;
    long do_not_propagate_mask;
    int override_redirect;
    void *screen;
};

// Gives null when the library has no such function. Nothing checks F against the real function, so
// the signature written at each use must match Xlib's.
template<typename F>
F symbol(void *library, const char *name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

// As map_state, this means that the window and all its ancestors are mapped; a mapped window in an
// unmapped parent does not count.
constexpr int IsViewable = 2;
constexpr int ZPixmap = 2;

} // namespace

// Declares a local variable named like the library's function, so that the calls below read as
// plain Xlib: X(XSync, ...) becomes auto XSync = symbol<...>(m_x11, "XSync"). Both macros use
// members, so they work only inside XInput's methods.
#define X(name, type) auto name = symbol<type>(m_x11, #name)
#define XT(name, type) auto name = symbol<type>(m_xtst, #name)

XInput::XInput()
{
    m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!m_x11 || !m_xtst)
        return;
    X(XOpenDisplay, Display *(*)(const char *));
    // A null name means the display named in the DISPLAY environment variable.
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    // A key is pressed and released at once; on a busy machine the server
    // may still see it held past the repeat delay and type it again (one
    // Tab moving the keyboard four places), so keys do not repeat here.
    X(XAutoRepeatOff, int (*)(Display *));
    XAutoRepeatOff(m_display);
    sync();
}

XInput::~XInput()
{
    if (m_display) {
        // The spare keys get back what they had.
        X(XChangeKeyboardMapping, int (*)(Display *, int, int, KeySym *, int));
        // Each entry holds a keycode and the symbols typeUnicode() read from it before changing
        // it. The vector's size is passed as the number of symbols per key, and the last 1 says
        // that one key is changed.
        for (auto &[code, symbols] : m_spareKeys) {
            if (!symbols.empty())
                XChangeKeyboardMapping(m_display, code, int(symbols.size()), symbols.data(), 1);
        }
        X(XCloseDisplay, int (*)(Display *));
        // Closing also sends what is still queued, so the restored keys reach the server without a
        // sync().
        XCloseDisplay(m_display);
    }
}

// Sends the queued requests and waits until the server has handled them; the 0 keeps events that
// have arrived. It says nothing of whether another program has reacted yet, which is why callers
// sleep afterwards.
void XInput::sync()
{
    X(XSync, int (*)(Display *, int));
    XSync(m_display, 0);
}

// Looks only at the root window's direct children, from the bottom of the stack up, and takes the
// first viewable one whose name equals the title exactly. Of two windows with the same title, the
// lower one is found.
unsigned long XInput::windowId(const QString &title)
{
    if (!m_display)
        return 0;
    X(XDefaultRootWindow, Window (*)(Display *));
    X(XQueryTree, int (*)(Display *, Window, Window *, Window *, Window **, unsigned int *));
    X(XFetchName, int (*)(Display *, Window, char **));
    X(XFree, int (*)(void *));
    X(XGetWindowAttributes, int (*)(Display *, Window, XWindowAttributes *));
    const Window root = XDefaultRootWindow(m_display);
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(m_display, children[i], &name) && name) {
            XWindowAttributes attributes {};
            if (QString::fromUtf8(name) == title && XGetWindowAttributes(m_display, children[i], &attributes)
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

std::vector<unsigned long> XInput::topLevels()
{
    std::vector<unsigned long> windows;
    if (!m_display)
        return windows;
    X(XDefaultRootWindow, Window (*)(Display *));
    X(XQueryTree, int (*)(Display *, Window, Window *, Window *, Window **, unsigned int *));
    X(XFree, int (*)(void *));
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, XDefaultRootWindow(m_display), &rootReturn, &parent, &children, &count))
        return windows;
    // With no children the pointer is null and the count 0, which makes an empty range. The copy
    // lets Xlib's array be freed here.
    windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

// topLevels() lists unmapped windows as well, so its size would count too many.
int XInput::viewableWindows()
{
    if (!m_display)
        return 0;
    X(XGetWindowAttributes, int (*)(Display *, Window, XWindowAttributes *));
    int viewable = 0;
    for (const Window window : topLevels()) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable)
            ++viewable;
    }
    return viewable;
}

bool XInput::isAbove(unsigned long upper, unsigned long lower)
{
    // The server lists the top-level windows from the bottom of the stack up.
    const std::vector<unsigned long> stack = topLevels();
    const auto up = std::find(stack.begin(), stack.end(), upper);
    const auto down = std::find(stack.begin(), stack.end(), lower);
    // With the stack {10, 20, 30}, isAbove(30, 10) compares positions 2 and 0 and is true. A
    // window that is not in the list, or one compared with itself, gives false.
    return up != stack.end() && down != stack.end() && up > down;
}

// The answer can also be 0 (no focus) or 1 (the focus follows the pointer); frameOf() turns both
// away.
unsigned long XInput::focusWindow()
{
    if (!m_display)
        return 0;
    X(XGetInputFocus, int (*)(Display *, Window *, int *));
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    return focus;
}

std::optional<QRect> XInput::windowFrame(const QString &title)
{
    const Window window = windowId(title);
    if (!window)
        return std::nullopt;
    return frameOf(window);
}

std::optional<QRect> XInput::frameOf(unsigned long window)
{
    // 0 and 1 stand for no window and the pointer's window, not for windows.
    if (!m_display || window <= 1)
        return std::nullopt;
    X(XGetWindowAttributes, int (*)(Display *, Window, XWindowAttributes *));
    X(XTranslateCoordinates, int (*)(Display *, Window, Window, int, int, int *, int *, Window *));
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, so the window's corner (0, 0) is
    // translated to the root instead: without borders, a window at (5, 20) in a parent at (100,
    // 100) gives (105, 120).
    if (!XTranslateCoordinates(m_display, window, attributes.root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

void XInput::moveTo(const QPoint &point)
{
    XT(XTestFakeMotionEvent, int (*)(Display *, int, int, int, unsigned long));
    // Screen -1 is the one the pointer is on, and the final 0 asks for no delay.
    XTestFakeMotionEvent(m_display, -1, point.x(), point.y(), 0);
    sync();
    QThread::msleep(30);
}

// The button stays down until release() is called with the same number, so a drag is press(),
// moveTo(), release().
void XInput::press(int button)
{
    XT(XTestFakeButtonEvent, int (*)(Display *, unsigned int, int, unsigned long));
    XTestFakeButtonEvent(m_display, unsigned(button), 1, 0);
    sync();
}

void XInput::release(int button)
{
    XT(XTestFakeButtonEvent, int (*)(Display *, unsigned int, int, unsigned long));
    XTestFakeButtonEvent(m_display, unsigned(button), 0, 0);
    sync();
}

void XInput::click(const QPoint &point, int button)
{
    moveTo(point);
    press(button);
    QThread::msleep(30);
    release(button);
}

// Takes X key symbol names such as "Return". Modifiers go down in the order given and come up in
// reverse: Control_L and Shift_L with t send Control_L, Shift_L, t down, then t, Shift_L,
// Control_L up. Only the key that carries the symbol is looked up, not whether it needs Shift, so
// a shifted symbol must come with Shift_L.
void XInput::key(const QString &name, const QStringList &modifiers)
{
    X(XStringToKeysym, KeySym (*)(const char *));
    X(XKeysymToKeycode, KeyCode (*)(Display *, KeySym));
    XT(XTestFakeKeyEvent, int (*)(Display *, unsigned int, int, unsigned long));
    const auto code = [&](const QString &keyName) {
        return XKeysymToKeycode(m_display, XStringToKeysym(keyName.toLatin1().constData()));
    };
    for (const QString &modifier : modifiers)
        XTestFakeKeyEvent(m_display, code(modifier), 1, 0);
    XTestFakeKeyEvent(m_display, code(name), 1, 0);
    XTestFakeKeyEvent(m_display, code(name), 0, 0);
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        XTestFakeKeyEvent(m_display, code(*it), 0, 0);
    sync();
    QThread::msleep(20);
}

// For letters, digits and the punctuation listed, whose characters need their symbol names. Shift
// is sent for "_" and "@", so the keyboard layout must have them on shifted keys; typeUnicode()
// does not depend on the layout.
void XInput::type(const QString &text)
{
    for (const QChar c : text) {
        if (c.isUpper()) {
            key(QString(c), { QStringLiteral("Shift_L") });
            continue;
        }
        QString name;
        switch (c.unicode()) {
        case ' ': name = QStringLiteral("space"); break;
        case '/': name = QStringLiteral("slash"); break;
        case '.': name = QStringLiteral("period"); break;
        case '-': name = QStringLiteral("minus"); break;
        case '_':
            key(QStringLiteral("underscore"), { QStringLiteral("Shift_L") });
            continue;
        case '@':
            key(QStringLiteral("at"), { QStringLiteral("Shift_L") });
            continue;
        default: name = QString(c); break;
        }
        key(name);
    }
}

void XInput::typeUnicode(const QString &text)
{
    X(XDisplayKeycodes, int (*)(Display *, int *, int *));
    X(XGetKeyboardMapping, KeySym *(*)(Display *, KeyCode, int, int *));
    X(XChangeKeyboardMapping, int (*)(Display *, int, int, KeySym *, int));
    X(XFree, int (*)(void *));
    XT(XTestFakeKeyEvent, int (*)(Display *, unsigned int, int, unsigned long));
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(m_display, &minCode, &maxCode);
    const auto taken = [this](int code) {
        return std::any_of(m_spareKeys.cbegin(), m_spareKeys.cend(), [code](const auto &key) { return key.first == code; });
    };
    // Every character first gets a key of its own, a key without a symbol,
    // before any key is pressed. A key is never given another character while
    // the program may still be reading an earlier press of it: the program
    // looks up the keyboard's map when it reads the map's change, which can be
    // after later changes were made.
    const QList<uint> characters = text.toUcs4();
    for (const uint cp : characters) {
        // Keys stay assigned for the object's life, so a character repeated in this text or a
        // later one uses no further key.
        if (m_unicodeKeys.contains(cp))
            continue;
        int spare = 0;
        std::vector<unsigned long> before;
        for (int code = maxCode; code >= minCode && spare == 0; --code) {
            if (taken(code))
                continue;
            int perCode = 0;
            KeySym *symbols = XGetKeyboardMapping(m_display, KeyCode(code), 1, &perCode);
            bool empty = true;
            for (int i = 0; symbols && i < perCode; ++i)
                empty = empty && symbols[i] == 0;
            // A key is free only if all its symbols are 0. The old symbols are kept for the
            // destructor; an empty list there means nothing is put back.
            if (empty) {
                spare = code;
                before.assign(symbols, symbols + (symbols ? perCode : 0));
            }
            if (symbols)
                XFree(symbols);
        }
        if (spare == 0)
            return; // no key is left to carry the character
        // Latin-1 characters are their own key symbols, others are the code point with 0x01000000
        // added: U+00E9 gives 0xE9, U+044F gives 0x0100044F.
        KeySym symbol = cp < 0x100 ? KeySym(cp) : KeySym(0x01000000 | cp);
        // The same symbol with and without Shift, so a held Shift does not change the character.
        KeySym both[2] = { symbol, symbol };
        XChangeKeyboardMapping(m_display, spare, 2, both, 1);
        m_spareKeys.emplace_back(spare, std::move(before));
        m_unicodeKeys.insert(cp, spare);
    }
    sync();
    for (const uint cp : characters) {
        const unsigned code = unsigned(m_unicodeKeys.value(cp));
        XTestFakeKeyEvent(m_display, code, 1, 0);
        XTestFakeKeyEvent(m_display, code, 0, 0);
        sync();
        QThread::msleep(20);
    }
}

QImage XInput::grabScreen()
{
    if (!m_display)
        return QImage();
    X(XDefaultRootWindow, Window (*)(Display *));
    X(XGetWindowAttributes, int (*)(Display *, Window, XWindowAttributes *));
    X(XGetImage, XImage *(*)(Display *, Window, int, int, unsigned int, unsigned int, unsigned long, int));
    X(XDestroyImage, int (*)(XImage *));
    const Window root = XDefaultRootWindow(m_display);
    XWindowAttributes attributes {};
    XGetWindowAttributes(m_display, root, &attributes);
    XImage *image = XGetImage(m_display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              ~0UL, ZPixmap);
    if (!image)
        return QImage();
    QImage copy;
    if (image->bits_per_pixel == 32) {
        // The inner QImage only points into the X image's memory; copy() gives the result its own
        // pixels before that memory is freed. Other depths than 32 bits a pixel leave the result
        // null.
        copy = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height,
                      image->bytes_per_line, QImage::Format_RGB32)
                   .copy();
    }
    // XDestroyImage is a macro over the image's own destroy function in the headers; the
    // exported function exists in libX11 as well.
    if (XDestroyImage)
        XDestroyImage(image);
    return copy;
}

void XInput::focusWindow(unsigned long window)
{
    X(XSetInputFocus, int (*)(Display *, Window, int, unsigned long));
    // With RevertToParent the focus passes to the window's parent if the window stops being
    // viewable.
    XSetInputFocus(m_display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
    sync();
}

// The position is relative to the window's parent, which for a top-level window is the root, as in
// frameOf(); the size likewise leaves out the border.
void XInput::moveResizeWindow(unsigned long window, const QRect &frame)
{
    X(XMoveResizeWindow, int (*)(Display *, Window, int, int, unsigned int, unsigned int));
    XMoveResizeWindow(m_display, window, frame.x(), frame.y(), unsigned(frame.width()), unsigned(frame.height()));
    sync();
}
