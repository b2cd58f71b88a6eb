// An image handed to the application (a cover): PNG bytes and their size.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tessellor {

class QNImage
{
public:
    explicit QNImage(const QImage &image);

    QByteArray getPNGData() const { return m_png; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isPortrait() const { return m_height >= m_width; }
    QImage image() const;

private:
    QByteArray m_png;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tessellor
