-- pending: package vdr_component_pkg
package vdr_component_pkg is
end package vdr_component_pkg;
