-- pending: package vdr_cfg_pkg
package vdr_cfg_pkg is
end package vdr_cfg_pkg;
