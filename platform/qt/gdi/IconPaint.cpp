// Drawing icon handles: images decoded from resources, and the desktop's stock icons.
#include "qt/gdi/Gdi.h"
#include "winapi/IconHandle.h"
#include "winapi/WinUser.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace vardel::qt {
namespace {

QImage ToImage(const vardel::resources::IconImage& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.setPixel(x, y, image.Pixel(x, y));
    return out;
}

QStyle::StandardPixmap StockPixmap(std::uint16_t id) {
    switch (id) {
    case 32513:
        return QStyle::SP_MessageBoxCritical;
    case 32514:
        return QStyle::SP_MessageBoxQuestion;
    case 32515:
        return QStyle::SP_MessageBoxWarning;
    case 32516:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_DesktopIcon;
    }
}

} // namespace

QIcon ToQIcon(HICON icon) {
    if (!icon)
        return {};
    if (icon->IsStock())
        return QApplication::style()->standardIcon(StockPixmap(icon->stockId));
    QIcon out;
    // Deepest colour of each size; the desktop scales as it needs.
    for (int size : {16, 32, 48})
        if (const auto* image = icon->ImageFor(size); image && image->width == size)
            out.addPixmap(QPixmap::fromImage(ToImage(*image)));
    return out;
}

void PaintIcon(QPainter& painter, QRect target, HICON icon) {
    if (!icon)
        return;
    if (!icon->IsStock()) {
        if (const auto* image = icon->ImageFor(target.width())) {
            painter.drawImage(target, ToImage(*image));
            return;
        }
    }
    ToQIcon(icon).paint(&painter, target);
}

} // namespace vardel::qt

// Icons are shared and live as long as the process: there is nothing to destroy.
BOOL DestroyIcon(HICON icon) {
    return icon != nullptr;
}
