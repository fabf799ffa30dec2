#include "ui/application_look.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <iterator>

namespace nadavex {

namespace {

constexpr int kIndicatorSize = 13;

// Fusion's own picture of a group box's frame and the gap above it.
constexpr const char* kFusionGroupBoxFrame =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
constexpr int kGroupBoxTopMargin = 3;
// The menu bar's button for items that do not fit, at its three sizes.
constexpr const char* kFusionExtensionButton[] = {
    ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-8.png",
    ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png",
    ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-32.png",
};

// Qt's PNG read as PNG: left to detect the format, a reader loads every
// image-format plugin, and their libraries, to ask them first.
QPixmap BuiltInPng(const char* file) {
  QImageReader reader(QString::fromLatin1(file), "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

class NadavexStyle : public QProxyStyle {
 public:
  NadavexStyle()
      : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))),
        groupBoxFrame_(BuiltInPng(kFusionGroupBoxFrame)) {
    for (const char* file : kFusionExtensionButton) {
      const QPixmap size = BuiltInPng(file);
      if (!size.isNull()) extensionButton_.addPixmap(size);
    }
  }

  // Every menu bar asks for this icon when it is made, before any window
  // shows; it is the same pictures, read without asking the plugins.
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    const bool rightToLeft =
        option != nullptr ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    if (icon == SP_ToolBarHorizontalExtensionButton && !rightToLeft &&
        extensionButton_.availableSizes().size() == std::ssize(kFusionExtensionButton)) {
      return extensionButton_;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
  }

  // Fusion's group box frame, drawn as Fusion draws it from the same picture.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox || groupBoxFrame_.isNull()) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    int topMargin = kGroupBoxTopMargin;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (box == nullptr || box->isCheckable() || !box->title().isEmpty()) {
      topMargin += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                            option->fontMetrics.height());
    }
    qDrawBorderPixmap(painter, option->rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6),
                      groupBoxFrame_);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return kIndicatorSize;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

 private:
  QPixmap groupBoxFrame_;
  QIcon extensionButton_;
};

}  // namespace

// The application takes ownership of the style, which the analyser cannot see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void ApplyApplicationLook(QApplication& app) {
  app.setStyle(new NadavexStyle);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace nadavex
