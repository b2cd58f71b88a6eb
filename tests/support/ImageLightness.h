#pragma once

#include <QColor>
#include <QImage>

// The mean lightness (0 to 1) of a picture, sampled every fourth pixel in
// both directions: how the galleries tell a dark picture from a light one.
inline qreal meanLightness(const QImage &image)
{
    qreal sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++n)
            sum += QColor(image.pixel(x, y)).lightnessF();
    return n ? sum / n : 0;
}
