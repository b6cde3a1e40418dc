// Model, project and report files. The file actions are not available yet: the file buttons reach
// these slots, which leave the models untouched.

#include "enclosure/enclosurewidget.h"

void EnclosureWidget::onSaveModel() {}

void EnclosureWidget::onLoadModel() {}

void EnclosureWidget::onSaveProject() {}

void EnclosureWidget::onLoadProject() {}

void EnclosureWidget::onExportPdf() {}
