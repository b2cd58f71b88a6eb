#pragma once

#include "tessellor/core/QNHighlighterColorEnum.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace tessellor {

class UserAnnotations;

// A named, coloured highlighter of the signed-in user: one of their own, or
// one of another user that they follow (subscribed; read-only here). There
// is one live object per highlighter; lists hand out the same objects, so
// object identity and the GUID agree. Getters answer from the object; the
// changing calls store first and throw TessellorError when they cannot (bad
// value, a followed or deleted highlighter, a store that refuses), leaving
// everything as it was. Called on the GUI thread only.
class QNHighlighter
{
public:
    // The colour table: each of the ten colours has a fill colour for the
    // page and a darker one (rings, and highlights in the night mode).
    static bool isValidColor(int color) { return color >= 0 && color <= 9; }
    static QString hexColor(QNHighlighterColorEnum color);
    static QString darkHexColor(QNHighlighterColorEnum color);
    // The mark's colour on a dark page, under its light text.
    static QString nightPageHexColor(QNHighlighterColorEnum color);
    static constexpr int maxLabelLength = 200;

    QString getGUID() const { return m_guid; }
    QString getLabel() const { return m_data.label; }
    QNHighlighterColorEnum getColor() const { return m_data.color; }
    QString getHexColor() const { return hexColor(m_data.color); }
    QString getDarkHexColor() const { return darkHexColor(m_data.color); }
    bool isShared() const { return m_data.shared; }
    bool isSubscribed() const { return m_data.subscribed; }
    // The name of the user who shares a followed highlighter; empty for own ones.
    QString publishedBy() const { return m_data.publishedBy; }
    QDateTime createdDate() const { return m_data.created; }
    // The highlighter new highlights are made with.
    bool isActive() const;
    // True once deleted: it stays readable, and every change is refused.
    bool isDeleted() const { return m_deleted; }

    void makeActive();
    // Deletes the highlighter with all its highlights and notes in every book.
    void deleteHighlighter();
    void setLabel(const QString &label);
    void setColor(QNHighlighterColorEnum color);
    void setShared(bool shared);

private:
    friend class UserAnnotations;
    struct Data
    {
        QString label;
        QNHighlighterColorEnum color = QNHighlighterColorEnum::yellow;
        bool shared = false;
        bool subscribed = false;
        QString publishedBy;
        QDateTime created;
    };
    struct Passkey
    {
    };

public:
    QNHighlighter(Passkey, std::weak_ptr<UserAnnotations> owner, QString guid, Data data);

private:
    std::shared_ptr<UserAnnotations> owner() const;

    std::weak_ptr<UserAnnotations> m_owner;
    QString m_guid;
    Data m_data;
    bool m_deleted = false;
};

} // namespace tessellor
