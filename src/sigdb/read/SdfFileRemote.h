#pragma once

#include "sigdb/read/SdfFile.h"

class RemoteFileService;

// A database reached through a remote file service supplied by the host (not owned).
class SdfFileRemote : public SdfFile
{
public:
    SdfFileRemote() = default;
    SdfFile *Clone() const override;

    RemoteFileService *GetRemoteService() const { return m_service; }
    void SetRemoteService(RemoteFileService *service) { m_service = service; }

private:
    RemoteFileService *m_service = nullptr;
};
