/*
 * Keeps one process-wide pane factory: SetAttachmentsPaneFactory replaces it and
 * CreateAttachmentsPane calls it, giving null while none is set.
 */
#include "catalog/attachmentspane.h"

namespace {

AttachmentsPaneFactory& Factory()
{
    static AttachmentsPaneFactory factory;
    return factory;
}

} // namespace

void SetAttachmentsPaneFactory(AttachmentsPaneFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IAttachmentsPane> CreateAttachmentsPane(QWidget* parent)
{
    const AttachmentsPaneFactory& factory = Factory();
    return factory ? factory(parent) : nullptr;
}
