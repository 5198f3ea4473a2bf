/*
 * Gives a new project the default name VELDRIX_PRJ until SetProjectName replaces it.
 */
#include "insertion/generation/IPGenProject.h"

IPGenProject::IPGenProject() : m_projectName(QStringLiteral("%1_PRJ").arg(QStringLiteral("VELDRIX"))) {}
