#pragma once

#include <functional>

namespace tessellor {

// The reader's choices for a reflowable book: font, page colour, line height,
// page margin and pagination. Every change lays the book out again and keeps
// the reader's place.
class QNBookContentControls
{
public:
    enum class Font { nominal = 0, sansSerif = 1, oldStyle = 2, modern = 3, humanist = 4, monospace = 5, openDyslexic = 6 };
    enum class Mode { day = 0, night = 1, sepia = 2, cyan = 3 };

    struct Values {
        int font = 0;
        int mode = 0;
        float lineHeight = 1.0f;
        float pageMargin = 2.5f;
        bool paginated = false;
        int columnsMode = 1;     // 2: two columns when facing pages are wanted
        int verticalMarginTop = 0;
        int verticalMarginBottom = 0;
        bool paginatedScrollDisabled = false;
        friend bool operator==(const Values &, const Values &) = default;
    };

    // The colours a mode draws the page in: its ground, its text and its
    // links (null: the book's own), and whether it is a dark one. Written
    // here only: the page's script is handed them with the layout.
    struct PageColors
    {
        const char *page;
        const char *text;
        const char *link;
        bool dark;
    };
    static PageColors pageColors(int mode);
    // The page colour of a mode, "#ffffff" for day.
    static const char *pageColor(int mode) { return pageColors(mode).page; }

    bool areContentControlsEnabled() const { return m_enabled; }
    void setContentControlsEnabled(bool enabled) { m_enabled = enabled; }

    int getFont() const { return m_values.font; }
    int getMode() const { return m_values.mode; }
    float getLineHeight() const { return m_values.lineHeight; }
    float getPageMargin() const { return m_values.pageMargin; }
    bool isViewPaginated() const { return m_values.paginated; }
    // The reader set pagination (on or off) since the last reset; until then
    // a book's own choice of flow stands.
    bool isPaginationChosen() const { return m_paginationChosen; }

    // Values outside the known sets are ignored.
    void setFont(int font);
    void setMode(int mode);
    void setPageMargin(float margin);
    void setLineHeight(float lineHeight);
    void setPaginatedView(bool paginated);
    void setAll(int font, float lineHeight, float pageMargin, int mode, bool paginated);
    void setVerticalPageMargins(int top, int bottom);
    void setDisablePaginatedScroll(bool disabled);
    void setPaginationColumnsMode(int mode);
    void resetAllToDefault();

    const Values &values() const { return m_values; }
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void apply(const Values &values);

    bool m_enabled = true;
    bool m_paginationChosen = false;
    Values m_values;
    std::function<void()> m_changed;
};

} // namespace tessellor
