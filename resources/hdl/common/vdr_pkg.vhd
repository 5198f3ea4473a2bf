-- pending: package vdr_pkg
package vdr_pkg is
end package vdr_pkg;
