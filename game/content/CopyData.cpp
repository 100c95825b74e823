#include "game/content/CopyData.h"

CopyData::CopyData(const ConfigCopyData& record) : m_record(record) {}
