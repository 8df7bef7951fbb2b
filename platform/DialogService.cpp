/*
 * Holds the process-wide dialog service as a plain unowned pointer; when none is installed, a
 * Qt-backed service created on the first such call answers instead.
 */
#include "platform/DialogService.h"

#include "platform/QtDialogService.h"

namespace {
DialogService* installedService = nullptr;
}

DialogService::~DialogService() = default;

DialogService& DialogService::instance()
{
    if (installedService)
        return *installedService;
    static QtDialogService qtDialogs;
    return qtDialogs;
}

DialogService* DialogService::setInstance(DialogService* service)
{
    DialogService* previous = installedService;
    installedService = service;
    return previous;
}
