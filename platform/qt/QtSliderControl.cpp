#include <QtSliderControl.h>

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

#include <InterfaceDefs.h>
#include <QtFocusFramed.h>
#include <QtPlainText.h>
#include <Slider.h>

namespace BPrivate {

QtSliderControl::QtSliderControl(QWidget* window, QtInputSink sink) :
	QtControl(new QWidget(window), ViewKind::kSlider, std::move(sink)),
	fLabel(new QLabel(Widget())),
	fSlider(new QtFocusFramed<QSlider>(Qt::Horizontal, Widget())),
	fMinLabel(new QLabel(Widget())),
	fMaxLabel(new QLabel(Widget())),
	fSettleTimer(new QTimer(Widget()))
{
	// The model's labels are plain text, never rich text however they look.
	for (QLabel* label : {fLabel, fMinLabel, fMaxLabel})
		label->setTextFormat(Qt::PlainText);
	fMaxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	// The value changes once a drag ends, not at every pixel of it.
	fSlider->setTracking(false);
	fSettleTimer->setSingleShot(true);
	fSettleTimer->setInterval(kSettleTime);
	QObject::connect(fSettleTimer, &QTimer::timeout, [this] { Settle(); });
	QObject::connect(fSlider, &QSlider::sliderMoved, [this](int position) { Track(position); });
	QObject::connect(fSlider, &QSlider::sliderReleased, [this] {
		// A drag back to where it began changes no value: it ends here.
		if (fSlider->sliderPosition() == fSlider->value())
			Settle();
		else
			fReleased = true;
	});
	QObject::connect(fSlider, &QSlider::valueChanged, [this](int value) {
		if (fApplying)
			return;
		if (fReleased) {
			fReleased = false;
			fMoving = true;
			Settle();
			return;
		}
		// A key or a click beside the handle: the next may follow at once.
		Track(value);
		fSettleTimer->start();
	});
}

void
QtSliderControl::Track(int value)
{
	fMoving = true;
	Send(ValueTracked{.window = WindowId(), .view = ViewId(), .value = value});
}

void
QtSliderControl::Settle()
{
	fSettleTimer->stop();
	if (!fMoving)
		return;
	fMoving = false;
	QToolTip::hideText();
	Send(ValueChanged{.window = WindowId(), .view = ViewId(), .value = fSlider->value()});
}

void
QtSliderControl::ShowValueText(const std::string& text)
{
	if (text.empty())
		return;
	// Above the handle, where the eye is.
	int handle = QStyle::sliderPositionFromValue(fSlider->minimum(), fSlider->maximum(),
		fSlider->sliderPosition(), fSlider->width());
	QPoint where = fSlider->mapToGlobal(QPoint(handle, -fSlider->height()));
	QToolTip::showText(where, QtPlainText::ToolTip(text), fSlider);
}

QWidget*
QtSliderControl::AccessibleWidget() const
{
	return fSlider;
}

void
QtSliderControl::ApplyState(const ViewSnapshot& view)
{
	fApplying = true;
	// A screen reader says the value as the model words it ("60 minutes"),
	// not as the bare number the slider holds.
	QString words = QString::fromStdString(view.valueText);
	if (fSlider->accessibleDescription() != words)
		fSlider->setAccessibleDescription(words);
	fLabel->setText(QString::fromStdString(view.label));
	fMinLabel->setText(QString::fromStdString(view.minLabel));
	fMaxLabel->setText(QString::fromStdString(view.maxLabel));

	int width = Widget()->width();
	int height = Widget()->height();
	int row = std::max(height / 3, 1);
	fLabel->setGeometry(0, 0, width, row);
	fSlider->setGeometry(0, row, width, row);
	fMinLabel->setGeometry(0, 2 * row, width / 2, height - 2 * row);
	fMaxLabel->setGeometry(width / 2, 2 * row, width - width / 2, height - 2 * row);

	fSlider->setRange(view.minValue, std::max(view.minValue, view.maxValue));
	// The arrows and the page keys step as the model says.
	fSlider->setSingleStep(std::max(view.keyIncrement, 1));
	fSlider->setPageStep(std::max(view.pageIncrement, 1));
	switch (view.hashMarks) {
		case B_HASH_MARKS_TOP:
			fSlider->setTickPosition(QSlider::TicksAbove);
			break;
		case B_HASH_MARKS_BOTTOM:
			fSlider->setTickPosition(QSlider::TicksBelow);
			break;
		case B_HASH_MARKS_BOTH:
			fSlider->setTickPosition(QSlider::TicksBothSides);
			break;
		default:
			fSlider->setTickPosition(QSlider::NoTicks);
			break;
	}
	// N marks span the range with N - 1 gaps.
	int gaps = std::max(view.hashMarkCount - 1, 1);
	fSlider->setTickInterval(std::max((fSlider->maximum() - fSlider->minimum()) / gaps, 1));
	// The model's value lags behind a move in progress.
	if (!fSlider->isSliderDown() && !fMoving)
		fSlider->setValue(view.value);
	fApplying = false;
	if (fMoving)
		ShowValueText(view.valueText);
}

}  // namespace BPrivate
