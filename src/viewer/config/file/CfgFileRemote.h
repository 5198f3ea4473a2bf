#pragma once

#include "viewer/config/file/CfgFile.h"

class RemoteFileService;

// A wave configuration file behind the same remote file service as its database.
class CfgFileRemote : public CfgFile
{
public:
    CfgFileRemote();
    ~CfgFileRemote() override;
    CfgFile *Clone() const override;

    RemoteFileService *GetRemoteService() const { return m_service; }
    void SetRemoteService(RemoteFileService *service) { m_service = service; }

private:
    RemoteFileService *m_service = nullptr;
};
