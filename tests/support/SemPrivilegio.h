#pragma once

#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

/// Takes from this thread the capabilities that let root read and write any file, for its
/// lifetime, so that permissions count as they do for the service account of a real store (root
/// reads a mode-000 file and deletes from a read-only folder; nobody else does). Only this
/// thread: the rest of the test process keeps its rights.
class SemPrivilegioDeLeitura {
public:
    SemPrivilegioDeLeitura()
    {
        m_cabecalho = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &m_cabecalho, m_antes) != 0)
            return;
        __user_cap_data_struct reduzido[2];
        std::memcpy(reduzido, m_antes, sizeof reduzido);
        reduzido[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ativo = syscall(SYS_capset, &m_cabecalho, reduzido) == 0;
    }
    ~SemPrivilegioDeLeitura()
    {
        if (m_ativo)
            syscall(SYS_capset, &m_cabecalho, m_antes);
    }
    SemPrivilegioDeLeitura(const SemPrivilegioDeLeitura&) = delete;
    SemPrivilegioDeLeitura& operator=(const SemPrivilegioDeLeitura&) = delete;

private:
    __user_cap_header_struct m_cabecalho{};
    __user_cap_data_struct m_antes[2]{};
    bool m_ativo = false;
};
