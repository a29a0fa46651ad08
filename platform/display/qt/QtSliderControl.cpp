/*
 * Lays out a slider with its three labels and carries its value both ways. ApplyState writes the
 * model's state into the widgets with fApplying set, so the valueChanged signals this causes are
 * not sent back as user input; other changes go out through Send.
 */
#include <QtSliderControl.h>

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <algorithm>

#include <InterfaceDefs.h>
#include <Slider.h>

namespace BPrivate {

QtSliderControl::QtSliderControl(QWidget* window, QtInputSink sink) :
	QtControl(new QWidget(window), ViewKind::kSlider, std::move(sink)),
	fLabel(new QLabel(Widget())),
	fSlider(new QSlider(Qt::Horizontal, Widget())),
	fMinLabel(new QLabel(Widget())),
	fMaxLabel(new QLabel(Widget()))
{
	fMaxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	// One message when the user lets go (or steps by key), not one per
	// pixel of a drag: each one wakes the update thread.
	fSlider->setTracking(false);
	QObject::connect(fSlider, &QSlider::valueChanged, [this](int value) {
		if (fApplying)
			return;
		Send(ValueChanged{.window = WindowId(), .view = ViewId(), .value = value});
	});
}

void
QtSliderControl::ApplyState(const ViewSnapshot& view)
{
	fApplying = true;
	fLabel->setText(QString::fromStdString(view.label));
	fMinLabel->setText(QString::fromStdString(view.minLabel));
	fMaxLabel->setText(QString::fromStdString(view.maxLabel));

	int width = Widget()->width();
	int height = Widget()->height();
	// A height of 50 gives rows of 16, 16 and 18: the limit labels take the remainder.
	int row = std::max(height / 3, 1);
	fLabel->setGeometry(0, 0, width, row);
	fSlider->setGeometry(0, row, width, row);
	fMinLabel->setGeometry(0, 2 * row, width / 2, height - 2 * row);
	fMaxLabel->setGeometry(width / 2, 2 * row, width - width / 2, height - 2 * row);

	// A maximum below the minimum collapses the range to one value. Narrowing the range can itself
	// change the value, so fApplying must already be set.
	fSlider->setRange(view.minValue, std::max(view.minValue, view.maxValue));
	fSlider->setPageStep(std::max(view.keyIncrement, 1));
	fSlider->setSingleStep(1);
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
	// 11 marks over 0 to 100 give 10 gaps and an interval of 10. The floor of 1 matters because Qt
	// picks its own spacing for 0.
	fSlider->setTickInterval(std::max((fSlider->maximum() - fSlider->minimum()) / gaps, 1));
	// A snapshot that arrives during a drag must not pull the handle from under the user.
	if (!fSlider->isSliderDown())
		fSlider->setValue(view.value);
	fApplying = false;
}

}  // namespace BPrivate
