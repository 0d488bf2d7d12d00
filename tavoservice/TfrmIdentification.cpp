/*
 * Defines the global identification window pointer and builds the window with its caption in the
 * current language and a progress maximum of 65.
 */
#include "TfrmIdentification.h"

#include "CLanguage.h"

namespace tavoservice {

TfrmIdentification* frmIdentification = nullptr;

TfrmIdentification::TfrmIdentification(QWidget* owner)
    : IdentificationForm(owner,
                         CLanguage::Instance()->GetCurrentText(TextId::CaptionDeviceRecognition),
                         kProgressMaximum)
{
}

}  // namespace tavoservice
