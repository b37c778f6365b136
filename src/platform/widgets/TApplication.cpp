// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the back end's, which owns the forms.
#include "widgets/TApplication.h"

#include "Application.h"

namespace marvolin {

TApplication::TApplication(int &argc, char **argv) : application_(std::make_unique<Application>(argc, argv)) {}

TApplication::~TApplication() = default;

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    application_->Adopt(std::move(form));
}

void TApplication::SetDesktopId(const std::string &id)
{
    application_->SetDesktopId(id);
}

int TApplication::Run(TShowRequest request)
{
    return application_->Run(request);
}

} // namespace marvolin
