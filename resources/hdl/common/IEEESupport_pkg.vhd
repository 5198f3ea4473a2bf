-- pending: package IEEESupport_pkg
package IEEESupport_pkg is
end package IEEESupport_pkg;
